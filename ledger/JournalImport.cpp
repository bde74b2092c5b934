#include "ledger/JournalImport.h"

#include <QFile>
#include <QRegularExpression>
#include "ledger/FinDM.h"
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
    if (format == ImportFormat::B && !lines.isEmpty()) {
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
    if (format == ImportFormat::C && !lines.isEmpty()) {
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
    for (const QString& line : lines) {
        if (format == ImportFormat::A) {
            const QStringList f = line.split(QLatin1Char('~'));
            s.append();
            for (int i = 0; i < 19; ++i)
                assign(s, kFieldsA[i], f.value(i));
            post(s);
        } else if (format == ImportFormat::B) {
            const QStringList f = line.mid(1, line.size() - 2).split(QLatin1Char('~'));
            const QString code = f.value(6);
            const QString kind =
                p.Firma->scalar(QStringLiteral("SELECT \"Sif zapos.\" FROM proj WHERE \"Sifra\" = :s"), {{QStringLiteral("s"), code}})
                    .toString();
            s.append();
            assign(s, "Sifra konta", f.value(5));
            assign(s, "Dug", f.value(3));
            assign(s, "Potrazivanje", f.value(4));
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
            assign(s, "Dug", f.value(4));
            assign(s, "Potrazivanje", f.value(5));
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
