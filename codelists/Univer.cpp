/*
 * Answers what a picker hands back for the chosen row, driven by a table that maps mode strings to
 * a dataset and its fields. AnswerPicker finds the mode's entry through FindPickerMode, gets the
 * dataset from PodaciF or uses the caller's bound list, and copies fields of the current row into
 * a PickerAnswer. The dataset must therefore be open and standing on the chosen row before the
 * call. The current mode and filter are held in the program object and shared by whoever asks for
 * them.
 */
#include "codelists/Univer.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace codelists {

// Both functions return references into the current program object, so assigning to the result
// changes the value for all later readers.
QString& UniverMode() { return shell::CurrentProgram().pickerMode; }
QString& UniverFilter() { return shell::CurrentProgram().pickerFilter; }

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
}

// Built on the first call and kept until the program ends, so the references and pointers given
// out stay valid. Entries are filled by position: mode strings, dataset, code field, second
// value's field and, where needed, a special treatment.
const QList<PickerMode>& PickerModes()
{
    using P = PickerMode;
    // "dok u gk" reads the code from Sifra and the second value from Konto of GlKnjDok. Several
    // mode strings may share an entry, as the three "firma u" ones before "Ziro racun" do. The
    // dataset "*" stands for the caller's bound list, and an empty field name means that the value
    // is not filled. A misspelt field name shows only when its mode is used.
    static const QList<PickerMode> modes = {
        {{s("ppp_pd_pp u zap")}, s("tabPPP_VrstePrimaoca"), s("Sifra"), {}},
        {{s("status u szap")}, s("HR_StatusiZap"), s("Sifra"), {}},
        {{s("zanimanja u szap")}, s("HR_Zanimanja"), s("Sifra"), {}},
        {{s("banka u zap")}, s("Banke"), s("Sifra"), {}},
        {{s("sindik")}, s("Sindi"), s("Sifra"), {}},
        {{s("meszajed")}, s("MesZajed"), s("Sifra"), {}},
        {{s("VrUlFakt")}, s("TdmDorvDataModule.VrUlFakt"), s("Sifra"), {}},
        {{s("valuta u kplan")}, s("Valute"), s("Sifra"), {}},
        {{s("op u zap")}, s("Opstina"), s("Sifra"), {}},
        {{s("anal u anal")}, s("VrAnal"), s("Sifra"), {}},
        {{s("dok u gk")}, s("GlKnjDok"), s("Sifra"), s("Konto")},
        {{s("radjed u robmat")}, s("RadJed"), s("Sifra"), {}},
        {{s("porez u racun")}, s("Porezi"), s("Naziv"), {}, P::Rate},
        {{s("tekst u racun")}, {}, {}, {}},
        {{s("kon u gk"), s("kon u gen")}, s("Konta"), s("Konto"), {}},
        {{s("jedm u aktikle")}, s("JedMere"), s("Sifra"), {}},
        {{s("por u klase")}, s("Porezi"), s("Sifra"), {}},
        {{s("rm u szap")}, s("RadMesta"), s("Sifra"), {}},
        {{s("firma u ufk"), s("firma u robmat"), s("firma u rac")}, s("ImeFirme"), s("Sifra"), s("Ziro racun")},
        {{s("str sprem u szap"), s("str sprem u rm")}, s("StrucSprem"), s("Sifra"), {}},
        {{s("mag u radnal")}, s("RadJed"), s("Sifra"), {}},
        {{s("status u aut")}, s("Status"), s("Sifra"), {}},
        {{s("autori u UnosAut")}, s("ZaposleniAutori"), s("Sifra"), {}},
        {{s("konta u UnosAut")}, s("Konta"), s("Konto"), {}},
        {{s("vrAnal u finan")}, s("VrAnal"), s("Sifra"), {}},
        {{s("autori u finan")}, s("ZaposleniAutori"), s("Sifra"), {}},
        {{s("stalZap u finan")}, s("ZaposleniStal"), s("Sifra"), {}},
        {{s("konta u knji")}, s("Konta"), s("Konto"), {}},
        {{s("proj u finan")}, s("Proj"), s("Sifra"), {}},
        {{s("opstine u finan")}, s("Opstina"), s("Sifra"), {}},
        {{s("radjed u fin")}, s("RadJed"), s("Sifra"), {}},
        {{s("firma u fin")}, s("ImeFirme"), s("Sifra"), {}},
        {{s("analitika u gk")}, s("Analitike"), s("VezniDokument"), {}, P::Amount},
        {{s("vrAnal u stavke")}, s("VrAnal"), s("Sifra"), s("Naziv")},
        {{s("autori u stavke")}, s("ZaposleniAutori"), s("Sifra"), s("KomNaz")},
        {{s("opstine u stavke")}, s("Opstina"), s("Sifra"), s("Naziv")},
        {{s("stalZap u stavke")}, s("ZaposleniStal"), s("Sifra"), s("KomNaz1")},
        {{s("proj u stavke")}, s("Proj"), s("Sifra"), s("Naziv projekta")},
        {{s("radjed u stavke")}, s("RadJed"), s("Sifra"), s("Naziv")},
        {{s("firma u stavke")}, s("ImeFirme"), s("Sifra"), s("Naziv")},
        {{s("tip u OS")}, s("TOSF.TipOS"), s("Sifra"), {}},
        {{s("izvor u OS")}, s("TOSF.IzvorOS"), s("Sifra"), {}},
        {{s("vrstaPr u unosOS")}, s("TOSF.VrstePrOS"), s("Sifra"), {}},
        {{s("PopMesta u unosOS")}, s("TOSF.PopisnaMesta"), s("Sifra"), {}},
        {{s("izvori u unosOS")}, s("TOSF.IzvorOS"), s("Sifra"), {}},
        {{s("OS u unosOS")}, s("TOSF.OsnovnaSredstva"), s("Sifra"), {}},
        {{s("jedm u OS")}, s("JedMere"), s("Sifra"), {}},
        {{s("amorGrupa u OS")}, s("TOSF.AmorGrupe"), s("Sifra"), {}},
        {{s("radjed u OS")}, s("RadJed"), s("Sifra"), {}},
        {{s("imeFirme u unosOS")}, s("ImeFirme"), s("Sifra"), {}},
        {{s("vrAnal u unosAutori")}, s("VrAnal"), s("Sifra"), {}},
        {{s("autori u unosAutori")}, s("ZaposleniAutori"), s("Sifra"), {}},
        {{s("opstine u unosAutori")}, s("Opstina"), s("Sifra"), {}},
        {{s("stalZap u unosAutori")}, s("ZaposleniStal"), s("Sifra"), {}},
        {{s("proj u unosAutori")}, s("Proj"), s("Sifra"), {}},
        {{s("radjed u unosAutori")}, s("RadJed"), s("Sifra"), {}},
        {{s("firma u unosAutori")}, s("ImeFirme"), s("Sifra"), {}},
        {{s("inv u OS")}, s("TOSF.Inventar"), s("Naziv"), {}},
        {{s("vrstaMag u radJed")}, s("VrsteMagacina"), s("Sifra"), {}},
        {{s("vrpromena u blg")}, s("VrPromenaBlag"), {}, {}, P::Value6},
        {{s("stza")}, s("ZaposleniStal"), s("Sifra"), {}},
        {{s("cek upl")}, s("*"), {}, {}, P::ChequeSum},
        {{s("sifra")}, s("*"), s("Sifra"), {}},
    };
    return modes;
}

// Compares whole strings with case, so "vrAnal u finan" is found and "vranal u finan" is not. The
// first entry holding the string wins, so a mode repeated further down would have no effect.
const PickerMode* FindPickerMode(const QString& mode)
{
    for (const PickerMode& m : PickerModes())
        if (m.modes.contains(mode, Qt::CaseSensitive))
            return &m;
    return nullptr;
}

// No value means that the mode is unknown or its dataset is not open. An answer with nothing
// filled in is a different result: the mode is known, but this function reads nothing for it.
std::optional<PickerAnswer> AnswerPicker(const QString& mode, db::Dataset* bound)
{
    const PickerMode* m = FindPickerMode(mode);
    if (!m)
        return std::nullopt;
    PickerAnswer answer;
    // The case of "tekst u racun". It comes before the dataset is looked up, so bound may be null
    // here.
    if (m->dataset.isEmpty())
        return answer;   // the caller reads the list's current row itself
    // Only the "*" modes, "cek upl" and "sifra", use bound; the others ignore it and ask PodaciF
    // by name. Without a PodaciF the result is null and ends in the no-value return below.
    db::Dataset* ds = m->dataset == QLatin1String("*") ? bound : (PodaciF() ? PodaciF()->DataSet(m->dataset) : nullptr);
    if (!ds || !ds->active())
        return std::nullopt;
    // Must come before the general reading, because this mode has no code field and its code is
    // computed from another table.
    if (m->special == PickerMode::ChequeSum) {
        // The cheques the bound list's current cash-desk item collects this year.
        if (ds->isEmpty()) {
            // An empty list has no current row to take RecS from, so the sum is given as zero
            // without a query.
            answer.code = QStringLiteral("0");
            return answer;
        }
        TPodaciF* p = PodaciF();
        db::Dataset* cek = p->DataSet(QStringLiteral("Cekuplata"));
        // The query runs on the database of Cekuplata when that dataset exists, otherwise on that
        // of the bound list.
        db::Database* base = cek ? cek->database() : ds->database();
        // The year and RecS go in as bound parameters, so their values need no quoting in the SQL
        // text. The quoted column names must match the table's upper and lower case.
        const QVariant sum = base->scalar(
            QStringLiteral("select money_sum(\"Iznos\") from blagcek where \"godina\" = :g and \"RecS\" = :r"),
            {{QStringLiteral("g"), p->Option(QStringLiteral("Tren akt god")).toString()},
             {QStringLiteral("r"), ds->fieldByName(QStringLiteral("RecS")).value()}});
        answer.code = core::Currency::fromDouble(sum.toDouble()).toPlainString();
        return answer;
    }
    // "vrpromena u blg" delivers Sifra in value6 and returns at once, so code and value2 stay
    // unfilled.
    if (m->special == PickerMode::Value6) {
        answer.value6 = ds->fieldByName(QStringLiteral("Sifra")).asString();
        return answer;
    }
    // The ordinary case. "firma u rac" gives Sifra as the code and Ziro racun as the second value,
    // while "valuta u kplan" names no second field and gives the code alone.
    if (!m->codeField.isEmpty())
        answer.code = ds->fieldByName(m->codeField).asString();
    if (!m->value2Field.isEmpty())
        answer.value2 = ds->fieldByName(m->value2Field).asString();
    // Added to the code, not instead of it: "porez u racun" gives Naziv and the rate from
    // Procenat. "por u klase" reads the same Porezi dataset but gets no rate.
    if (m->special == PickerMode::Rate)
        answer.rate = ds->fieldByName(QStringLiteral("Procenat")).asFloat();
    // "analitika u gk" gives VezniDokument as the code, with razlika converted to currency beside
    // it.
    if (m->special == PickerMode::Amount)
        answer.amount = core::Currency::fromDouble(ds->fieldByName(QStringLiteral("razlika")).asFloat());
    return answer;
}

} // namespace codelists
