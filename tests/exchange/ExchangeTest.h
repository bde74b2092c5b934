/*
 * Starts the program signed in as an administrator, inserts a small known set of rows into its
 * databases by SQL and refreshes the datasets that were opened before those rows existed. An
 * export run is then watched through a hook that copies each workbook's cells, column widths and
 * text formats into plain structures just before saving. Tests call exportArea() first and then
 * look up the copies by file and sheet name. The start-up object owns the data and the main
 * window, so references to them end with TearDown().
 */
#pragma once
// Fixture of the export by area: the real start-up of the program over a demo
// data root, with small hand-made code lists, staff, payroll rows, loans and a
// journal, and a run whose workbooks are kept as written for the test to read.
#include <map>
#include <QAction>
#include <QDir>
#include <QFile>
#include "app/Subsystems.h"
#include "exchange/AreaExport.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Components.h"
#include "platform/workbook/Workbook.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

// GoogleTest builds a new fixture object for each test, so books and notes start empty and nothing
// captured carries over.
class ExchangeTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        ShellDataTest::SetUp();
        start = std::make_unique<shell::Startup>(app::Subsystems());
        // Has to be assigned before Run(). It sets the user itself and reports success, so no
        // sign-in has to be answered.
        start->signIn = [] {
            shell::SetCurrentUser({true, false, true, 1, QStringLiteral("Administrator")});
            return true;
        };
        // A failure here leaves SetUp() at once; the test body is then skipped, but TearDown()
        // still runs.
        ASSERT_TRUE(start->Run());
        TPodaciF& p = data();
        p.Stalni->exec(QStringLiteral("update Firme set \"Sifra_org_klas\" = '12345' where \"Broj\" = 1"));
        // The update above went past the dataset, which would otherwise keep the firm's old
        // values.
        p.AktFirma->refresh();
        // One table holds many code lists, told apart by Sifrarnik. A code is stored both as a
        // number and as text with leading zeros, such as 12 and '0012'; the staff rows below refer
        // to the text form.
        p.Stalni->exec(QStringLiteral(
            "insert into Sifrarnici (Sifrarnik, \"Sifra Gla\", Sifra, Naziv, \"Srk naziv\", Racun1, Racun2, Procenat) values "
            "('Opstine', 12, '0012', 'Čačak', null, null, null, null), "
            "('Banke', 1, '001', 'Prva banka', null, '160-1-11', '97', null), "
            "('Strucne spreme', 1, '001', 'Visoka', 'VSS', null, null, null), "
            "('Mesne zajednice', 1, '001', 'Centar', null, '840-1', null, 2.5), "
            "('HR_StatusiZap', 1, '01', 'Zaposlen', null, null, null, null), "
            "('HR_Zanimanja', 1, '007', 'Računovođa', null, null, null, null), "
            "('Status PIO', 1, '01', 'Osiguran', 'A', '840-2', null, null), "
            "('PPP_VrstePrimaoca', 1, '1', 'Zaposleni', 'Z', null, null, null), "
            "('Vrste magacina', 1, '01', 'Materijal', 'M', '3000', '4000', null), "
            "('Izvor finansiranja', 1, '01', 'Budžet', null, null, null, null)"));
        // The firm's own lists. The seven day columns of 'Referent' differ on purpose-friendly
        // values: 7.5 + 6.5 + 8 + 8 + 8 + 0 + 0 gives 38, so swapped days show up. 'NAL' is the
        // one document kind defined.
        p.Firma->exec(QStringLiteral(
            "insert into Sifrarnici (Sifrarnik, \"Sifra Gla\", Sifra, Naziv, Pon, Uto, Sre, Cet, Pet, Sub, Ned, "
            "\"Koeficijent r.m.\", \"Beneficirani staz\", \"Sifra struc spreme\", Konto, Pocetno_stanje) values "
            "('Radna mesta', 1, '001', 'Referent', 7.5, 6.5, 8, 8, 8, 0, 0, 1.5, 2.5, '001', null, null), "
            "('Dokument glavna knjige', 1, 'NAL', 'Nalog', null, null, null, null, null, null, null, null, null, null, "
            "'241111', 1), "
            "('Vrste analitika', 1, '01', 'Dobavljači', null, null, null, null, null, null, null, null, null, null, null, null)"));
        p.Firma->exec(QStringLiteral("insert into RadJed (Sifra, Naziv, \"Ptt broj\", Sifra_opstine) values "
                                     "('001', 'Uprava', '0012', '0012')"));
        // The three flags cover each state: '0012' has 1, 0, 0, '0013' has 0, 1, 1, and '0014' to
        // '0016' have nulls. '0013', '0016' and the author '0100' get no payroll rows below.
        p.Firma->exec(QStringLiteral(
            "insert into Zaposleni (Status, Sifra, \"Sifra Gla\", Ime, \"Ime oca\", Prezime, JMBG, \"Datum rodjenja\", "
            "Invalid, Rezident, BlnNijeAktivan, OsnKoef_flt, UkDod_flt, \"Pocetak radnog odnosa\", \"Ugovorena plata\", "
            "\"Sifra opstine\", \"Sifra radno mesto\", \"Sifra struc spreme\", \"Sifra radne jedinice\", Ostalo) values "
            "('stalno zaposlen', '0012', 12, 'Ana', 'Petar', 'Čolić', '0101980710012', '1980-01-05', 1, 0, 0, 10.5, 1.25, "
            "'2020-01-01', 50000.5, '0012', '001', '001', '001', 'beleška'), "
            "('stalno zaposlen', '0013', 13, 'Bora', null, 'Ilić', '0202', null, 0, 1, 1, 9, 0, '2021-03-01', null, "
            "'0012', '001', '001', '001', null), "
            "('stalno zaposlen', '0014', 14, 'Vesna', null, 'Kostić', '0303', null, null, null, null, 8, 0, '2021-03-01', "
            "null, '0012', '001', '001', '001', null), "
            "('stalno zaposlen', '0015', 15, 'Goran', null, 'Jović', '0404', null, null, null, null, 8, 0, '2021-03-01', "
            "null, '0012', '001', '001', '001', null), "
            "('stalno zaposlen', '0016', 16, 'Dara', null, 'Lukić', '0505', null, null, null, null, 8, 0, '2021-03-01', "
            "null, '0012', '001', '001', '001', null), "
            "('autor', '0100', 100, 'Zoran', null, 'Autor', '0606', null, null, null, null, null, null, null, null, "
            "'0012', null, null, null, null)"));
        // Payroll: '0012' every month of 2009 and 2010; '0014' five months with one empty
        // "6a" and one advance row that never counts; '0015' amounts without hours.
        QString rows;
        // Appends one value tuple to the insert. The amounts are passed as text so that a caller
        // can hand in the SQL word null; a8 goes to column "8", a6 to "6a" and hours to "11s".
        const auto add = [&rows](const char* who, int y, int m, int part, const QString& a8, const QString& a6,
                                 const QString& hours) {
            // Each arg() call fills the lowest markers left: the separator and the code take %1
            // and %2, the integers %3 to %5, the texts %6 to %8. The first tuple is ('0012', 2010,
            // 1, 1, 1, 0, 0, 1, 10, 0, 0, 0, 0).
            rows += QStringLiteral("%1('%2', %3, %4, %5, %6, 0, 0, %7, %8, 0, 0, 0, 0)")
                        .arg(rows.isEmpty() ? QString() : QStringLiteral(", "), QString::fromLatin1(who))
                        .arg(y).arg(m).arg(part)
                        .arg(a8, a6, hours);
        };
        // Amounts name their month and year, so a total shows which rows went in: January to June
        // 2010 gives 1 + 2 + ... + 6 = 21, the whole of 2010 gives 78, and June 2009 alone is 106.
        for (int m = 1; m <= 12; ++m) {
            add("0012", 2010, m, 1, QString::number(m), QStringLiteral("1"), QStringLiteral("10"));
            add("0012", 2009, m, 1, QString::number(100 + m), QStringLiteral("1"), QStringLiteral("10"));
        }
        for (int m = 1; m <= 5; ++m)
            add("0014", 2010, m, 1, QStringLiteral("100"), m == 3 ? QStringLiteral("null") : QStringLiteral("10"),
                QStringLiteral("8"));
        // The advance is large enough to be noticed: the five ordinary rows add up to 500, and
        // with this one it would be 5500.
        add("0014", 2010, 4, 0, QStringLiteral("5000"), QStringLiteral("0"), QStringLiteral("100"));
        add("0015", 2010, 2, 1, QStringLiteral("900"), QStringLiteral("0"), QStringLiteral("0"));
        // The 24 + 5 + 1 + 1 = 31 tuples go in with a single statement.
        p.Firma->exec(QStringLiteral("insert into ObraunStal (\"Sif zaposlenog\", Godina, Mesec, Int1DeoAkontacija, "
                                     "\"8\", \"16\", \"12\", \"6a\", \"11s\", \"2s\", \"2as\", \"2bs\", \"2cs\") values ") +
                      rows);
        // Loans: one to export (no instalments), one repaid, one without a debtor.
        p.Firma->exec(QStringLiteral(
            "insert into Kadr_Zapo_Kred (\"Sifra Gla\", Sifra, Zaposleni_Sifra, Banka_Sifra_str, Uplatni_racun_kred_str, "
            "Broj_kredita_str, Valuta_Sifra_str, Ukupan_iznos_kred_cur, Ostalo_za_naplatu_cur, Trenutni_kurs_cur, "
            "Ukupan_broj_rata_int, Preostali_broj_rata, Deo_zarade, Od_datuma_dat, Obracun_iz) values "
            "(1, '001', '0012', '001', '160-5', 'K-1', 'RSD', 1200, 600, 1, 0, 5, 'neto', '2024-02-01', 'Neto zarada'), "
            "(2, '002', '0012', '001', '160-5', 'K-2', 'RSD', 1200, 0, 1, 12, 0, 'neto', '2024-02-01', 'Neto zarada'), "
            "(3, '003', null, '001', '160-5', 'K-3', 'RSD', 1200, 300, 1, 12, 3, 'neto', '2024-02-01', 'Neto zarada'), "
            "(4, '004', '0013', '001', '160-6', 'K-4', 'RSD', 1000, 250, 1.5, 4, 1, 'neto', '2024-03-01', 'Neto zarada')"));
        // The journal: entry 1 of kind NAL with three lines (one on an account not in the
        // chart), entry 2 of a kind the firm's list lacks.
        p.Godina->exec(QStringLiteral("insert into Konta (Konto, Naziv, \"Tip konta\", Rashod) values "
                                      "('0210', 'Zemljište', 'analiticki', 1), ('241111', 'Žiro račun', 'analiticki', null)"));
        p.Godina->exec(QStringLiteral("insert into finglava (Record, Datum, \"Broj knjizenja\", Broj, \"Sifra dokumenta\") "
                                      "values (1, '2024-03-05', 1, 7, 'NAL'), (2, '2024-03-06', 2, 8, 'IZV')"));
        // RecGla points to Record in finglava. The first two lines balance at 100.25 each; the
        // third adds 5 to Dug alone. Null source and project codes appear beside filled ones.
        p.Godina->exec(QStringLiteral(
            "insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, Opis, Sifra_izvora_finan, SifProj) values "
            "(1, '0210', 100.25, 0, 'prva', '01', '001'), (1, '241111', 0, 100.25, 'druga', '01', null), "
            "(1, '999999', 5, 0, 'van plana', null, null), (2, '0210', 10, 0, 'izvod', '01', '001')"));
        // These datasets were opened by Run(), before the inserts. A name that is not found or not
        // active is skipped silently, so a misspelt one here leaves old rows in place and does not
        // fail the test.
        for (const char* n : {"Opstina", "Banke", "StrucSprem", "MesZajed", "HR_StatusiZap", "HR_Zanimanja", "Status",
                              "tabPPP_VrstePrimaoca", "VrsteMagacina", "TdmDorvDataModule.IzvFinan", "RadMesta",
                              "GlKnjDok", "VrAnal", "RadJed", "ZaposleniStal", "ZaposleniAutori", "Kadr_Zapo_Kred", "Konta"})
            if (db::Dataset* d = p.DataSet(QString::fromLatin1(n)); d && d->active())
                d->refresh();
    }
    void TearDown() override
    {
        // Destroyed before the base fixture cleans up, because the start-up works on the data
        // which that fixture provides.
        start.reset();
        // The current user is held outside the start-up object; without this the administrator
        // would remain for the next test.
        shell::SetCurrentUser({});
        ShellDataTest::TearDown();
    }
    TPodaciF& data() { return *start->Podaci(); }
    TGlavnaF& main() { return *start->MainWindow(); }

    // What a sheet held when its workbook was saved: its cells as texts ("t:" a text,
    // "d:" a date, a number in its shortest form, "" empty), and per column its width
    // and whether it has the text format.
    struct SheetCopy {
        QString name;
        // rows[0] is sheet row 1. Rows differ in length because trailing empty cells are cut; an
        // empty row stays as an empty list, so later rows keep their positions.
        QList<QStringList> rows;
        // Both column lists have 50 entries, index 0 being column 1, however many columns are
        // filled.
        QList<double> widths;
        QList<bool> textColumns;
    };
    // Runs an area, keeping each workbook's sheets as they were written.
    void exportArea(exchange::Area area, const QString& year = QStringLiteral("2010"),
                    const QString& month = QStringLiteral("6"))
    {
        exchange::AreaRun run(data());
        run.beforeSave = [this](const QString& file, const workbook::Workbook& wb) {
            QList<SheetCopy>& sheets = books[file];
            // A file saved again replaces its earlier copy, while copies of other files from
            // earlier runs stay in books.
            sheets.clear();
            // Sheets, rows and columns of a workbook count from 1, hence the inclusive upper
            // bounds.
            for (int i = 1; i <= wb.sheetCount(); ++i) {
                const workbook::Sheet& s = wb.sheet(i);
                SheetCopy c{s.name(), {}, {}, {}};
                for (int r = 1; r <= s.lastRow(); ++r) {
                    QStringList row;
                    for (int col = 1; col <= s.lastColumn(); ++col)
                        row << cellText(s.cell(r, col));
                    // For example "t:a", "", "3", "", "" becomes "t:a", "", "3". A text cell
                    // holding an empty text gives "t:" and is therefore kept.
                    while (!row.isEmpty() && row.last().isEmpty())
                        row.removeLast();
                    c.rows << row;
                }
                for (int col = 1; col <= 50; ++col) {
                    c.widths << s.columnWidth(col);
                    // "@" is the spreadsheet number format for text, under which a code such as
                    // 0012 keeps its zeros.
                    c.textColumns << (s.columnStyle(col).numberFormat == QLatin1String("@"));
                }
                sheets << c;
            }
        };
        // A failure leaves this function but not the calling test, which goes on with the notes of
        // the previous run.
        ASSERT_TRUE(exchange::RunArea(run, area, year, month));
        notes = run.notes();
    }
    const SheetCopy& sheet(const QString& file, const QString& name) const
    {
        // An unknown file makes at() throw std::out_of_range, an unknown sheet ends in the
        // exception below; GoogleTest reports either as a failure. The returned reference lasts
        // until the same file is exported again.
        for (const SheetCopy& s : books.at(file))
            if (s.name == name)
                return s;
        throw std::runtime_error("no sheet " + name.toStdString());
    }
    // Returns a copy, which stays usable after a later export replaces the sheets.
    QList<QStringList> rowsOf(const QString& file, const QString& name) const { return sheet(file, name).rows; }
    QStringList sheetNames(const QString& file) const
    {
        QStringList out;
        for (const SheetCopy& s : books.at(file))
            out << s.name;
        return out;
    }
    // Builds the path without checking that the file exists.
    QString exported(const QString& name) const { return QDir(program()).filePath(QStringLiteral("Izvoz podataka/") + name); }

    std::map<QString, QList<SheetCopy>> books;
    QStringList notes;
    std::unique_ptr<shell::Startup> start;

private:
    static QString cellText(const workbook::CellValue& v)
    {
        switch (v.kind) {
        case workbook::CellKind::Text: return QStringLiteral("t:") + v.text;
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3, and 100.25
        // stays 100.25.
        case workbook::CellKind::Number: return QString::number(v.number, 'g', 15);
        // The prefix keeps a currency cell distinct from a plain number of the same value.
        case workbook::CellKind::Currency: return QStringLiteral("c:") + v.currency.toPlainString();
        case workbook::CellKind::Date: return QStringLiteral("d:") + v.date().toString(Qt::ISODate);
        case workbook::CellKind::Empty: return QString();
        // Any other kind becomes a visible mark, so it cannot pass for an empty cell in a
        // comparison.
        default: return QStringLiteral("?");
        }
    }
};
