#include "ledger/JournalImport.h"

#include <QFile>
#include <QLocale>
#include <cstdint>
#include <QRegularExpression>
#include "ledger/FinDM.h"
#include "platform/core/Currency.h"
#include "platform/core/Encoding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Progress.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

const char* const kFieldsA[] = {"Sifra konta", "Sifra partnera", "Vrsta stavke", "Potrazivanje", "Dug", "Opis",
                                "Vrsta dokumenta za zatv.", "Rec zatv trans", "Kurs", "SifProj", "SifVrstaAnalitike",
                                "Tabela", "Filteri", "VezniDokument", "Sifra_izvora_finan", "Sifra_podizvora_finan",
                                "Sifra_podekonomske_klas", "Datum_Stari", "Konto_Stari"};

void assign(db::Dataset& s, const char* field, const QString& text)
{
    db::Field& f = s[QString::fromUtf8(field)];
    if (text.isEmpty())
        f.clear();
    else
        f.setAsString(text);
}

// A number of a machine file: digits with an optional sign and at most one
// decimal separator, a point or a comma ("2.125" is two and an eighth). A
// grouped ("1.234,50"), exponent or otherwise foreign form is refused with
// the line and column named instead of being guessed.
void assignNumber(db::Dataset& s, const char* field, const QString& raw, int line, int column, bool whole = false)
{
    const QString text = raw.trimmed();
    if (text.isEmpty()) {
        s[QString::fromUtf8(field)].clear();
        return;
    }
    const qsizetype separators = text.count(QLatin1Char('.')) + text.count(QLatin1Char(','));
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]*[.,]?[0-9]*$"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    db::Field& f = s[QString::fromUtf8(field)];
    core::Currency money;
    double number = 0;
    bool ok = separators <= (whole ? 0 : 1) && form.match(text).hasMatch() && text.contains(digit);
    if (ok && f.dataType() == db::FieldType::Number)
        number = QLocale::c().toDouble(plain, &ok);
    else if (ok)
        ok = core::Currency::parse(plain, money) && (!whole || (money.raw() % core::Currency::Scale == 0 &&
                                                                money.raw() / core::Currency::Scale <= INT32_MAX &&
                                                                money.raw() / core::Currency::Scale >= INT32_MIN));
    if (!ok)
        throw db::Error(QStringLiteral("Neispravan broj \"%1\" u redu %2, kolona %3 (polje %4). Broj se pise "
                                               "ciframa, sa najvise jednim decimalnim zarezom ili tackom, bez razdvajanja "
                                               "hiljada. Stavka nije upisana, uvoz je prekinut.")
                                    .arg(text)
                                    .arg(line)
                                    .arg(column)
                                    .arg(QString::fromUtf8(field)));
    if (f.dataType() == db::FieldType::Number)
        f.setAsFloat(number);
    else if (whole)
        f.setAsInteger(int(money.raw() / core::Currency::Scale));
    else
        f.setAsCurrency(money);
}

void fixedBudgetCodes(db::Dataset& s)
{
    assign(s, "Sifra_izvora_finan", QStringLiteral("01"));
    assign(s, "Sifra_podizvora_finan", QStringLiteral("01"));
    assign(s, "Sifra_podekonomske_klas", QStringLiteral("00"));
}

// The six fields of a payroll line. Its closing ";" is not read; a line that
// lacks it keeps its last character (the last digit of the credit).
QStringList payrollFields(const QString& line)
{
    return (line.endsWith(QLatin1Char(';')) ? line.left(line.size() - 1) : line).split(QLatin1Char(';'));
}

// Posts the line; a refused one stays in the window for the user.
void post(db::Dataset& s)
{
    s.post();
}

} // namespace

QStringList ReadImportLines(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return {};
    }
    QStringList lines = core::fromCp1250(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString ImportLines(ImportFormat format, const QStringList& lines)
{
    TFinDM& m = *FinDM();
    db::Dataset& s = *m.FinStavke;
    TPodaciF& p = *PodaciF();
    // A file without a single line is no file of any of the formats.
    if (lines.isEmpty())
        return QStringLiteral("Neispravan fajl");
    if (format == ImportFormat::B) {
        const QString inner = lines.first().mid(1, lines.first().size() - 2);
        const QStringList f = inner.split(QLatin1Char('~'));
        if (f.size() < 7 || f.size() > 7 || f[0].isEmpty() || f[1].isEmpty() || f[2].isEmpty() || f[5].isEmpty() ||
            f[6].isEmpty())
            return QStringLiteral("Neispravan fajl");
        if (db::Dataset* proj = p.DataSet(QStringLiteral("Proj"))) {
            proj->setFilter(QString());
            proj->setFiltered(false);
        }
    }
    if (format == ImportFormat::C) {
        QStringList f = payrollFields(lines.first());
        if (f.size() < 6 || f.size() > 6 || f[0].isEmpty() || f[2].isEmpty() || f[3].isEmpty() || f[4].isEmpty() ||
            f[5].isEmpty())
            return QStringLiteral("Neispravan fajl");
    }
    // The headers and line lists are read again once at the end, not after every line.
    struct Deferred {
        TFinDM& m;
        qint64 entry;
        ~Deferred()
        {
            m.DeferLineRefresh = false;
            try {
                m.LinesChanged(entry);
            } catch (const db::Error&) {
                // The lists stay as they were; the stored lines are in the table.
            }
        }
    } deferred{m, m.FinDokum->active() && !m.FinDokum->isEmpty()
                      ? m.FinDokum->fieldByName(QStringLiteral("Record")).asInteger()
                      : -1};
    m.DeferLineRefresh = true;
    ui::Progress progress(int(lines.size()), nullptr, QStringLiteral("Uvoz podataka (dnevnik)..."));
    progress.setText(QStringLiteral("0"));
    int count = 0;
    int lineNo = 0;
    for (const QString& line : lines) {
        ++lineNo;
        if (format == ImportFormat::A) {
            const QStringList f = line.split(QLatin1Char('~'));
            s.append();
            for (int i = 0; i < 19; ++i) {
                if (i == 3 || i == 4 || i == 8)   // Potrazivanje, Dug, Kurs
                    assignNumber(s, kFieldsA[i], f.value(i), lineNo, i + 1);
                else if (i == 7)                  // Rec zatv trans
                    assignNumber(s, kFieldsA[i], f.value(i), lineNo, i + 1, true);
                else
                    assign(s, kFieldsA[i], f.value(i));
            }
            post(s);
        } else if (format == ImportFormat::B) {
            const QStringList f = line.mid(1, line.size() - 2).split(QLatin1Char('~'));
            const QString code = f.value(6);
            const QString kind =
                p.Firma->scalar(QStringLiteral("SELECT \"Sif zapos.\" FROM proj WHERE \"Sifra\" = :s"), {{QStringLiteral("s"), code}})
                    .toString();
            s.append();
            assign(s, "Sifra konta", f.value(5));
            assignNumber(s, "Dug", f.value(3), lineNo, 4);
            assignNumber(s, "Potrazivanje", f.value(4), lineNo, 5);
            assign(s, "SifVrstaAnalitike", kind);
            assign(s, "SifProj", code);
            fixedBudgetCodes(s);
            post(s);
        } else {
            const QStringList f = payrollFields(line);
            const QString konto = f.value(0);
            if (!m.account(konto)) {
                ui::interaction().information(QStringLiteral("Konto ") + konto + QStringLiteral(" ne postoji u kontonom planu."));
                ui::processPendingEvents();
                continue;
            }
            if (s.state() != db::DataSetState::Edit && s.state() != db::DataSetState::Insert)
                s.append();
            assign(s, "Sifra konta", konto);
            assignNumber(s, "Dug", f.value(4), lineNo, 5);
            assignNumber(s, "Potrazivanje", f.value(5), lineNo, 6);
            assign(s, "Opis", f.value(3));
            fixedBudgetCodes(s);
            post(s);
        }
        ++count;
        progress.step(QString::number(count));
        ui::processPendingEvents();
    }
    return (format == ImportFormat::A ? QStringLiteral("Uneseno ") : QStringLiteral("Unseno ")) + QString::number(count) +
           QStringLiteral(" stavki dnevnika");
}

} // namespace ledger
