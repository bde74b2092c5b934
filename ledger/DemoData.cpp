/*
 * Writes a fixed set of ledger rows into the permanent, firm and year databases of a data root.
 * FillDemoData goes through the parts in order: financing codes, document kinds, the chart of
 * accounts, a month of vouchers, and finally a folder with the same chart as a template. The rows
 * come from constant tables and from vouchers(). Codes and accounts are checked one by one before
 * they are inserted, while the vouchers go in together and just into an empty journal. The parts
 * commit separately, so an error leaves the earlier ones in place and the run can be repeated.
 */
#include "ledger/DemoData.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include "ledger/LedgerTables.h"
#include "platform/core/Invariant.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "shell/Tables.h"

namespace ledger {

namespace {

// The names hold letters such as č and š that Latin-1 lacks, so they are decoded as UTF-8; codes
// and account numbers are plain ASCII and go through fromLatin1.
QString u(const char* s) { return QString::fromUtf8(s); }

// The chart, every level of it: an account of six characters is analytic, the
// others are synthetic and are the parents the chart rules ask for.
struct Account {
    const char* konto;
    const char* naziv;
    bool prihod = false;
    bool rashod = false;
};

// Parents stand before their children, as in 0, 01, 012, 0122, 01222, 012221. The rows are
// inserted by SQL, past the rules on the Konta dataset, so the table itself has to hold each
// parent level and keep the income and expense flags on six-character accounts.
const Account kChart[] = {
    {"0", "Nefinansijska imovina"},
    {"01", "Nekretnine i oprema"},
    {"012", "Oprema"},
    {"0122", "Administrativna oprema"},
    {"01222", "Računarska oprema"},
    {"012221", "Računarska oprema"},
    {"1", "Finansijska imovina"},
    {"12", "Novčana sredstva, potraživanja i kratkoročni plasmani"},
    {"121", "Novčana sredstva"},
    {"1211", "Tekući računi"},
    {"12111", "Tekući računi"},
    {"121111", "Tekući račun (podračun)"},
    {"1213", "Blagajne"},
    {"12131", "Glavna blagajna"},
    {"121311", "Glavna blagajna"},
    {"122", "Kratkoročna potraživanja"},
    {"1221", "Potraživanja po osnovu prodaje"},
    {"12211", "Potraživanja od kupaca"},
    {"122111", "Potraživanja od kupaca"},
    {"2", "Obaveze"},
    {"23", "Obaveze za rashode za zaposlene"},
    {"231", "Obaveze za plate i dodatke"},
    {"2311", "Obaveze za plate i dodatke"},
    {"23111", "Obaveze za neto plate i dodatke"},
    {"231111", "Obaveze za neto plate i dodatke"},
    {"25", "Obaveze iz poslovanja"},
    {"252", "Obaveze prema dobavljačima"},
    {"2521", "Obaveze prema dobavljačima"},
    {"25211", "Dobavljači u zemlji"},
    {"252111", "Dobavljači u zemlji"},
    {"3", "Kapital i utvrđivanje rezultata poslovanja"},
    {"31", "Kapital"},
    {"311", "Kapital"},
    {"3111", "Nefinansijska imovina"},
    {"31111", "Nekretnine i oprema"},
    {"311111", "Nekretnine i oprema"},
    {"32", "Utvrđivanje rezultata poslovanja"},
    {"321", "Utvrđivanje rezultata poslovanja"},
    {"3211", "Utvrđivanje rezultata poslovanja"},
    {"32111", "Višak prihoda i primanja - suficit"},
    {"321111", "Višak prihoda i primanja - suficit"},
    {"32112", "Manjak prihoda i primanja - deficit"},
    {"321121", "Manjak prihoda i primanja - deficit"},
    {"4", "Tekući rashodi"},
    {"41", "Rashodi za zaposlene"},
    {"411", "Plate, dodaci i naknade zaposlenih"},
    {"4111", "Plate, dodaci i naknade zaposlenih"},
    {"41111", "Plate po osnovu cene rada"},
    {"411111", "Plate po osnovu cene rada", false, true},
    {"42", "Korišćenje usluga i roba"},
    {"421", "Stalni troškovi"},
    {"4211", "Troškovi platnog prometa i bankarskih usluga"},
    {"42111", "Troškovi platnog prometa"},
    {"421111", "Troškovi platnog prometa", false, true},
    {"4212", "Energetske usluge"},
    {"42121", "Usluge za električnu energiju"},
    {"421211", "Usluge za električnu energiju", false, true},
    {"426", "Materijal"},
    {"4261", "Administrativni materijal"},
    {"42611", "Kancelarijski materijal"},
    {"426111", "Kancelarijski materijal", false, true},
    {"5", "Izdaci za nefinansijsku imovinu"},
    {"51", "Osnovna sredstva"},
    {"512", "Mašine i oprema"},
    {"5122", "Administrativna oprema"},
    {"51222", "Računarska oprema"},
    {"512221", "Računarska oprema", false, true},
    {"7", "Tekući prihodi"},
    {"74", "Drugi prihodi"},
    {"742", "Prihodi od prodaje dobara i usluga"},
    {"7421", "Prihodi od prodaje dobara i usluga"},
    {"74211", "Prihodi od prodaje usluga"},
    {"742111", "Prihodi od prodaje usluga", true},
    {"79", "Prihodi iz budžeta"},
    {"791", "Prihodi iz budžeta"},
    {"7911", "Prihodi iz budžeta"},
    {"79111", "Prihodi iz budžeta"},
    {"791111", "Prihodi iz budžeta", true},
};

// Sources and sub-sources of financing (permanent lists, two-character codes).
const char* const kSources[][2] = {{"01", "Opšti prihodi i primanja budžeta"},
                                   {"04", "Sopstveni prihodi budžetskih korisnika"},
                                   {"07", "Transferi od drugih nivoa vlasti"}};
// Code 01 of this list and of kSources is the one the voucher lines refer to; taking it out would
// leave those lines with a code that no list holds.
const char* const kSubSources[][2] = {{"01", "Redovna delatnost"}, {"02", "Projekti"}};

// Kinds of ledger documents (the firm's list).
const char* const kKinds[][2] = {{"001", "Izvodi"},
                                 {"002", "Ulazne fakture"},
                                 {"003", "Izlazne fakture"},
                                 {"004", "Obračun zarada"},
                                 {"005", "Temeljnica"}};

// A month of vouchers, each balanced: day of January, kind, description and lines
// (account, debit, credit); lines on classes 4 to 9 carry source 01, sub-source 01.
struct Line {
    const char* konto;
    // One of the two amounts is zero in each line. Expense accounts are booked on the debit side
    // and income accounts on the credit side, as the line rules of the journal demand.
    double dug;
    double pot;
};
struct Voucher {
    // Combined with January of the chosen year, so it has to stay within 1 to 31.
    int day;
    const char* kind;
    const char* opis;
    QList<Line> lines;
};

QList<Voucher> vouchers()
{
    // Kept in date order, because entry numbers are given out in list order.
    return {
        {5, "001", "Izvod 1 - prenos sredstava iz budžeta", {{"121111", 480000.00, 0}, {"791111", 0, 480000.00}}},
        {5, "004", "Obračun plata za decembar", {{"411111", 312450.00, 0}, {"231111", 0, 312450.00}}},
        {8, "001", "Izvod 2 - isplata plata", {{"231111", 312450.00, 0}, {"121111", 0, 312450.00}}},
        {12, "002", "Račun za električnu energiju", {{"421211", 18630.40, 0}, {"252111", 0, 18630.40}}},
        {15, "002", "Kancelarijski materijal", {{"426111", 9874.80, 0}, {"252111", 0, 9874.80}}},
        {19, "002", "Nabavka računara", {{"512221", 96500.00, 0}, {"252111", 0, 96500.00}}},
        {19, "005", "Računar u osnovnim sredstvima", {{"012221", 96500.00, 0}, {"311111", 0, 96500.00}}},
        {22, "001", "Izvod 3 - plaćanje dobavljačima",
         {{"252111", 28505.20, 0}, {"421111", 145.00, 0}, {"121111", 0, 28650.20}}},
        {26, "003", "Usluge obuke za opštinu", {{"122111", 42000.00, 0}, {"742111", 0, 42000.00}}},
        {30, "001", "Izvod 4 - naplata od kupca", {{"121111", 42000.00, 0}, {"122111", 0, 42000.00}}},
    };
}

// The result is false in every case, so a caller can report and fail in one return statement. A
// null pointer just drops the text.
bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// A null or missing result counts as 0, which is what toLongLong gives for it.
qint64 count(db::Database& d, const QString& sql, const db::Params& params = {})
{
    return d.scalar(sql, params).toLongLong();
}

// Adds the rows whose code the named list does not have yet. A code already there keeps its stored
// name, even if that differs from the table.
void codeList(db::Database& d, const QString& list, const char* const (*rows)[2], int n)
{
    for (int i = 0; i < n; ++i) {
        const QString code = QString::fromLatin1(rows[i][0]);
        const db::Params key{{QStringLiteral("l"), list}, {QStringLiteral("s"), code}};
        if (count(d, QStringLiteral("SELECT COUNT(*) FROM Sifrarnici WHERE \"Sifrarnik\" = :l AND \"Sifra\" = :s"), key))
            continue;
        // The code is stored twice, as text and as a number: 04 goes into Sifra as 04 and into
        // Sifra Gla as 4.
        d.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\") "
                              "VALUES (:l, :g, :s, :n)"),
               {{QStringLiteral("l"), list},
                {QStringLiteral("g"), code.toInt()},
                {QStringLiteral("s"), code},
                {QStringLiteral("n"), u(rows[i][1])}});
    }
}

// Takes the number of rows from the array's type, so a table can grow without a count to keep in
// step.
template <std::size_t N>
void codeList(db::Database& d, const QString& list, const char* const (&rows)[N][2])
{
    codeList(d, list, rows, int(N));
}

void openDatabase(db::Database& d, const QString& folder, db::OpenMode mode = db::OpenMode::Existing)
{
    d.setFolder(folder);
    d.open(mode);
}

} // namespace

// Has to stay within Latin-1, since FillDemoData writes it to the .kon file in that encoding.
QString DemoChartName() { return QStringLiteral("Budzetski kontni plan (primer)"); }

// Runs in one transaction, so an error leaves the chart as it was. Accounts already there are
// skipped and not counted, so a second run on the same database returns 0.
int WriteDemoChart(db::Database& godina)
{
    int written = 0;
    db::inTransaction(godina, [&] {
        for (const Account& a : kChart) {
            const QString konto = QString::fromLatin1(a.konto);
            if (count(godina, QStringLiteral("SELECT COUNT(*) FROM Konta WHERE \"Konto\" = :k"), {{QStringLiteral("k"), konto}}))
                continue;
            // The type follows from the length of the code: 012221 has six characters and becomes
            // analiticki, 01222 has five and becomes sinteticki.
            godina.exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\", \"Prihod\", \"Rashod\", "
                                       "\"Devizni konto\") VALUES (:k, :n, :t, :p, :r, 0)"),
                        {{QStringLiteral("k"), konto},
                         {QStringLiteral("n"), u(a.naziv)},
                         {QStringLiteral("t"), konto.size() == 6 ? QStringLiteral("analiticki") : QStringLiteral("sinteticki")},
                         {QStringLiteral("p"), a.prihod},
                         {QStringLiteral("r"), a.rashod}});
            ++written;
        }
    });
    return written;
}

// The template comes last and the year's chart comes before the vouchers, whose lines name its
// accounts. The first failure ends the run with false.
bool FillDemoData(const QString& dataRoot, int firm, int year, QString* error)
{
    shell::RegisterShellTables();
    RegisterLedgerTables();
    const QString firmFolder = core::joinPath(dataRoot, core::firmFolderName(firm));
    try {
        db::Database stalni(QStringLiteral("DemoStalne"), db::DatabaseKind::Stalni);
        openDatabase(stalni, core::joinPath(dataRoot, QStringLiteral("Stalne")));
        db::inTransaction(stalni, [&] {
            codeList(stalni, QStringLiteral("Izvor finansiranja"), kSources);
            codeList(stalni, QStringLiteral("Podizvor finansiranja"), kSubSources);
        });

        db::Database firma(QStringLiteral("DemoFirma"), db::DatabaseKind::Firma);
        openDatabase(firma, firmFolder);
        db::inTransaction(firma, [&] {
            // These rows also carry Vrsta dokumenta and Pocetno_stanje, which codeList does not
            // write. The 0 marks them as kinds that do not hold opening balances.
            for (const auto& k : kKinds) {
                const QString code = QString::fromLatin1(k[0]);
                if (count(firma, QStringLiteral("SELECT COUNT(*) FROM Sifrarnici WHERE \"Sifrarnik\" = "
                                                "'Dokument glavna knjige' AND \"Sifra\" = :s"),
                          {{QStringLiteral("s"), code}}))
                    continue;
                firma.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", "
                                          "\"Vrsta dokumenta\", \"Pocetno_stanje\") "
                                          "VALUES ('Dokument glavna knjige', :g, :s, :n, 'Standardni', 0)"),
                           {{QStringLiteral("g"), code.toInt()}, {QStringLiteral("s"), code}, {QStringLiteral("n"), u(k[1])}});
            }
        });

        db::Database godina(QStringLiteral("DemoGodina"), db::DatabaseKind::Godina);
        openDatabase(godina, core::joinPath(firmFolder, core::yearFolderName(year)));
        WriteDemoChart(godina);
        // One header in the journal is enough to skip the vouchers, so entries of the user are not
        // mixed with these.
        if (count(godina, QStringLiteral("SELECT COUNT(*) FROM finglava")) == 0) {
            // Headers and lines go in as a whole. A journal left half written would pass the count
            // above as filled, and the next run would not complete it.
            db::inTransaction(godina, [&] {
                // The entry number runs through the year, the second number within a kind, where a
                // kind not met before starts from 0 and is raised first. The third voucher, the
                // second one of kind 001, gets entry number 3 and number 2.
                int entry = 0;
                QHash<QString, int> perKind;
                for (const Voucher& v : vouchers()) {
                    ++entry;
                    const QString kind = QString::fromLatin1(v.kind);
                    godina.exec(QStringLiteral("INSERT INTO finglava (\"Datum\", \"Broj knjizenja\", \"Broj\", "
                                               "\"Sifra dokumenta\", \"Godina\", \"Pocetno_stanje\", \"BlnZavrsen\") "
                                               "VALUES (:d, :e, :b, :k, :y, 0, 0)"),
                                {{QStringLiteral("d"), QDate(year, 1, v.day)},
                                 {QStringLiteral("e"), entry},
                                 {QStringLiteral("b"), ++perKind[kind]},
                                 {QStringLiteral("k"), kind},
                                 {QStringLiteral("y"), year}});
                    // Has to be read right after the header's insert, because the inserts of the
                    // lines move the last row id on.
                    const qint64 head = godina.lastInsertRowId();
                    for (const Line& l : v.lines) {
                        // Compares the first character of the account: 421211 begins with 4 and
                        // gets source and sub-source 01, while 121111 begins with 1 and gets null
                        // in both.
                        const bool budget = l.konto[0] >= '4';
                        godina.exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", "
                                                   "\"Potrazivanje\", \"Opis\", \"Vrsta stavke\", \"Sifra_izvora_finan\", "
                                                   "\"Sifra_podizvora_finan\") VALUES (:g, :k, :d, :p, :o, 'Finansijska', :i, :s)"),
                                    {{QStringLiteral("g"), head},
                                     {QStringLiteral("k"), QString::fromLatin1(l.konto)},
                                     {QStringLiteral("d"), l.dug},
                                     {QStringLiteral("p"), l.pot},
                                     {QStringLiteral("o"), u(v.opis)},
                                     {QStringLiteral("i"), budget ? QVariant(QStringLiteral("01")) : QVariant()},
                                     {QStringLiteral("s"), budget ? QVariant(QStringLiteral("01")) : QVariant()}});
                    }
                }
            });
            // The lines were inserted by SQL, past the journal's own handlers, so the kept totals
            // are compared with them here.
            RULENDO_INVARIANT(EntryTotalsMatchLines(godina), "an entry's kept totals equal its lines");
        }

        // The chart as a template for new firms and years: <name>.kon names it, the
        // folder of the same name holds its Konta.
        const QString konta = core::joinPath(dataRoot, QStringLiteral("PraznaFirma"), QStringLiteral("Konta"));
        const QString folder = core::joinPath(konta, QStringLiteral("Budzetski"));
        // mkpath also succeeds when the folder is already there, so a repeated run gets past this
        // point.
        if (!QDir().mkpath(folder))
            return setError(error, QStringLiteral("Cannot create folder %1").arg(folder));
        // Opened as a year database, the kind that holds Konta, so WriteDemoChart can fill it in
        // the same way as the real year.
        db::Database chart(QStringLiteral("DemoKonta"), db::DatabaseKind::Godina);
        openDatabase(chart, folder, db::OpenMode::Create);
        WriteDemoChart(chart);
        QFile kon(core::joinPath(konta, QStringLiteral("Budzetski.kon")));
        // A .kon file already there keeps its text.
        if (!kon.exists()) {
            if (!kon.open(QIODevice::WriteOnly) || kon.write(DemoChartName().toLatin1() + "\r\n") < 0)
                return setError(error, QStringLiteral("Cannot write %1: %2").arg(kon.fileName(), kon.errorString()));
        }
    } catch (const db::Error& e) {
        // Database errors become a message and false; other exceptions go on to the caller.
        return setError(error, e.message());
    }
    return true;
}

} // namespace ledger
