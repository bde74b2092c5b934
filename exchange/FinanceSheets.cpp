// The finance workbook "finansijsko.xls": the journal line by line and summed, the
// kinds of ledger change, the analytics, the chart of accounts and the budget
// classifications.
#include "exchange/AreaExport.h"
#include "exchange/Sheets.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace exchange {

namespace {

constexpr int W = 30;

const ExportColumn kJournal[] = {
    {"Broj knjiženja", W}, {"Datum knjiženja", W}, {"Broj promene", W}, {"Šifra promene", W, true},
    {"Naziv promene", W}, {"Konto", W, true}, {"Naziv konta", W}, {"Potražuje", W}, {"Duguje", W},
    {"Šifra izvora finansiranja", W, true}, {"Šifra podizvora finansiranja", W, true},
    {"Šifra podekonomske klasifikacije", W, true}, {"Šifra vrste analitike", W, true}, {"Šifra analitike", W, true},
    {"Opis"},
};
// Columns 10 to 14 carry only their width.
const ExportColumn kJournalSummary[] = {
    {"Konto", W, true}, {"Naziv konta", W}, {"Potražuje", W}, {"Duguje", W}, {"Šifra izvora finansiranja", W, true},
    {"Šifra podizvora finansiranja", W, true}, {"Šifra podekonomske klasifikacije", W, true},
    {"Šifra vrste analitike", W, true}, {"Šifra analitike", W, true}, {"", W}, {"", W}, {"", W}, {"", W}, {"", W},
};
const ExportColumn kChangeKinds[] = {{"Šifra", W, true}, {"Naziv", W}, {"Konto", W}, {"Dokument pocetnog stanja", W}};
const ExportColumn kAnalytics[] = {{"Šifra", W, true}, {"Naziv", W}, {"Šifra vrste analitike", W, true}, {"Ostali podaci", W}};
const ExportColumn kAccounts[] = {
    {"Šifra", W, true}, {"Naziv", W}, {"Tip konta", W}, {"Isključivo rashodni konto", W},
    {"Isključivo prihodni konto", W}, {"Direktna evidencija prometa", W},
};

QString u(const char* s) { return QString::fromUtf8(s); }

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A stored date (ISO) in the locale's short form.
QString dateText(const QVariant& v)
{
    const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
    return d.isValid() ? core::formatDate(d) : text(v);
}

// The firm's code-list table, reached from the year's database under this alias.
const QString kFirm = QStringLiteral("exfirma");

// The journal entries whose document kind is in the firm's list "Dokument glavna
// knjige", in the order of their numbers; and the lines of one entry whose account is
// in the chart. An entry's lines are read only while the sheet has room, so that a
// year of a million lines costs what the sheet holds.
const QString kEntriesSql = QStringLiteral(
    "select g.Record, g.\"Broj knjizenja\", g.Datum, g.Broj, g.\"Sifra dokumenta\", s.Naziv "
    "from finglava g join exfirma.Sifrarnici s on s.Sifrarnik = 'Dokument glavna knjige' and s.Sifra = g.\"Sifra dokumenta\" "
    "order by g.\"Broj knjizenja\", g.Record");
const QString kLinesSql = QStringLiteral(
    "select l.\"Sifra konta\", k.Naziv, l.Potrazivanje, l.Dug, l.Sifra_izvora_finan, l.Sifra_podizvora_finan, "
    "l.Sifra_podekonomske_klas, l.SifVrstaAnalitike, l.SifProj, l.Opis "
    "from finstavke l join Konta k on k.Konto = l.\"Sifra konta\" where l.RecGla = :r order by l.Record");

// Every line of the year whose account is in the chart, summed by account and budget
// classification.
const QString kSummarySql = QStringLiteral(
    "select l.\"Sifra konta\", k.Naziv, money_sum(l.Potrazivanje), money_sum(l.Dug), l.Sifra_izvora_finan, "
    "l.Sifra_podizvora_finan, l.Sifra_podekonomske_klas, l.SifVrstaAnalitike, l.SifProj "
    "from finstavke l join Konta k on k.Konto = l.\"Sifra konta\" "
    "group by l.\"Sifra konta\", l.SifProj, l.Sifra_izvora_finan, l.Sifra_podizvora_finan, "
    "l.Sifra_podekonomske_klas, k.Naziv, l.SifVrstaAnalitike limit :n");

void journalSheets(AreaRun& run, ExcelExport& x)
{
    TPodaciF& p = run.podaci();
    db::Database& godina = *p.Godina;
    const db::Params limit{{QStringLiteral("n"), ExcelExport::kMaxRows}};
    run.sheet(x, u("Dnevnik pojedinačno"), kJournal);
    std::vector<ExportValue> v(15);
    {
        const AttachedFolder firm(godina, kFirm, p.Firma->folder());
        bool room = true;
        godina.forEachRow(kEntriesSql, {}, [&](const db::Row& e) {
            if (!room)
                return;
            v[0] = text(e[1]);
            v[1] = dateText(e[2]);
            v[2] = text(e[3]);
            v[3] = text(e[4]);
            v[4] = text(e[5]);
            godina.forEachRow(kLinesSql, {{QStringLiteral("r"), e[0]}}, [&](const db::Row& l) {
                if (!room)
                    return;
                v[5] = text(l[0]);
                v[6] = text(l[1]);
                v[7] = l[2].toDouble();
                v[8] = l[3].toDouble();
                for (int c = 4; c < 10; ++c)
                    v[c + 5] = text(l[c]);
                room = run.row(x, v);
            });
        });
    }

    run.sheet(x, u("Dnevnik sumirano"), kJournalSummary);
    v.resize(9);
    godina.forEachRow(kSummarySql, limit, [&](const db::Row& r) {
        v[0] = text(r[0]);
        v[1] = text(r[1]);
        v[2] = r[2].toDouble();
        v[3] = r[3].toDouble();
        for (int c = 4; c < 9; ++c)
            v[c] = text(r[c]);
        run.row(x, v);
    });
}

} // namespace

void WriteChangeKindsSheet(AreaRun& run, ExcelExport& x)
{
    run.sheet(x, u("Vrste promena"), kChangeKinds);
    run.walkTexts(x, run.dataset(u("GlKnjDok")), {"Sifra", "Naziv", "Konto", "Pocetno_stanje"});
}

void WriteAnalyticsSheet(AreaRun& run, ExcelExport& x)
{
    run.sheet(x, u("Analitike"), kAnalytics);
    run.walkTexts(x, run.dataset(u("Proj")), {"Sifra", "Naziv projekta", "Sif zapos.", "Opis projekta"});
}

void WriteAccountsSheet(AreaRun& run, ExcelExport& x)
{
    run.sheet(x, u("Konta"), kAccounts);
    run.walkTexts(x, run.dataset(u("Konta")), {"Konto", "Naziv", "Tip konta", "Rashod", "Prihod", "EvidentiranjePrometa"});
}

void WriteFinanceCodeListSheets(AreaRun& run, ExcelExport& x)
{
    WriteChangeKindsSheet(run, x);
    WriteCodeNameSheet(run, x, "Vrste analitike", "VrAnal");
    WriteAnalyticsSheet(run, x);
    WriteAccountsSheet(run, x);
    WriteCodeNameSheet(run, x, "Izvori finansiranja", "TdmDorvDataModule.IzvFinan");
    WriteCodeNameSheet(run, x, "Podizvori finansiranja", "TdmDorvDataModule.PodizvFinan");
    WriteCodeNameSheet(run, x, "Podekonomske klasifikacije", "TdmDorvDataModule.PodEkoKlas");
    WriteCodeNameSheet(run, x, "Funkcionalne klasifikacije", "TdmDorvDataModule.FunkcKlas");
    WriteCodeNameSheet(run, x, "Organizacione klasifikacije", "TdmDorvDataModule.OrgKlas");
}

void ExportFinanceToExcel(AreaRun& run)
{
    run.workbook(QStringLiteral("finansijsko.xls"), [&](ExcelExport& x) {
        journalSheets(run, x);
        WriteFinanceCodeListSheets(run, x);
    });
}

} // namespace exchange
