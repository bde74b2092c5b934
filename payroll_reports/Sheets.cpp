/*
 * Turns stored payroll rows into sheets that report layouts read by column name. A reader loads
 * one row, adds the month's constants and the values worked out from both, then the deductions;
 * batch functions do this for a list of records or for the staff of a month. Data sources then
 * serve the sheets to the report engine, and the detail sources follow whichever sheet the master
 * source last made current. Employee fields come from a register walked beforehand, and the firm's
 * title block and footer are built here for several layouts to share.
 */
#include "payroll_reports/Sheets.h"

#include "codelists/IzvSifF.h"
#include "payroll_reports/PayrollReportsDM.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace payroll_reports {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Column names here hold spaces, capitals and digits ("Sif zaposlenog", "27"), so SQL accepts them
// only between double quotes.
QString quoted(const QString& column) { return QLatin1Char('"') + column + QLatin1Char('"'); }

QStringList columnsOf(db::Database& db, const QString& table)
{
    QStringList cols = db.columnNames(table);
    return cols;
}

// The order of the names is kept, so position i of a fetched row belongs to cols[i]; the readers
// below index their rows by that rule. For Od and Do the result is "Od","Do".
QString selectList(const QStringList& cols)
{
    QStringList q;
    q.reserve(cols.size());
    for (const QString& c : cols)
        q << quoted(c);
    return q.join(QLatin1Char(','));
}

// A null or missing amount counts as zero, so sums over partly filled rows need no checks of their
// own.
core::Currency moneyOf(const QVariant& v)
{
    return v.isNull() ? core::Currency() : core::Currency::fromDouble(v.toDouble());
}

} // namespace

// The name, address, place, phones and footer come from the program's print heading, the four
// registration numbers from the current record of AktFirma. When that dataset is closed or empty
// the numbers stay blank and the rest is still filled.
FirmHeader ProgramFirmHeader()
{
    const codelists::PrintHeading h = codelists::PrintHeading::fromProgram();
    FirmHeader f;
    f.naziv = h.firm;
    f.adresa = h.address;
    f.mesto = h.place;
    f.telefoni = h.phones;
    f.footer = h.footer;
    // The order of the tests matters: each pointer is checked before it is used, and the dataset
    // must be open before it is asked whether it has records.
    if (TPodaciF* p = PodaciF(); p && p->AktFirma && p->AktFirma->active() && !p->AktFirma->isEmpty()) {
        const auto text = [p](const char* name) {
            // A column the table doesn't have gives an empty text instead of stopping the print.
            db::Field* fl = p->AktFirma->findField(QString::fromLatin1(name));
            return fl ? QString(fl->asString()) : QString();
        };
        f.delatnost = text("Sifra delatnosti");
        f.pib = text("PIB");
        f.maticni = text("Maticni broj");
        f.racun = text("Ziro racun");
    }
    return f;
}

QString printedAtText(const report::Context& c)
{
    return u("Datum (vreme) štampanja: ") + core::formatDate(c.printedAt().date()) + QStringLiteral(" (")
           + core::formatTime(c.printedAt().time()) + QLatin1Char(')');
}

// Three text rows start at top, top + 17 and top + 31, so the block ends 45 units below top;
// whatever a layout puts under it must start lower. The first row is split 60 to 40 between the
// firm's name and the print time.
void addFirmBlock(report::Band& b, const FirmHeader& f, double width, double top)
{
    using namespace report;
    b.add(label(f.naziv).at(0, top, width * 0.6, 16).font(10, true).underline().named(QStringLiteral("FirmaNaziv")));
    // The function itself is handed over, not its text, because the print time is known only from
    // the report's context.
    b.add(expr(printedAtText).at(width * 0.6, top, width * 0.4, 14).font(7).right());
    b.add(label(u("Adresa: ") + f.adresa + QStringLiteral(", ") + f.mesto).at(0, top + 17, width, 14).font(8));
    b.add(label(u("Telefoni: ") + f.telefoni).at(0, top + 31, width, 14).font(8));
}

report::Band footerBand(const FirmHeader& f, double width, const QString& name)
{
    using namespace report;
    Band b = band(BandKind::PageFooter, name, 20);
    b.add(hline().at(0, 0, width, 2));
    // The text ends 120 units before the right edge and the page number takes the last 110, which
    // leaves a gap of 10 between them.
    b.add(label(f.footer).at(0, 4, width - 120, 14).font(7).named(QStringLiteral("QRLabelFooter")));
    b.add(sys(SystemData::PageNumber, QStringLiteral("Strana %1")).at(width - 110, 4, 110, 14).font(7).right());
    return b;
}

const QStringList& EmployeeFieldNames()
{
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const QStringList names = {
        QStringLiteral("Sifra"),          QStringLiteral("KomNaz1"),       QStringLiteral("JMBG"),
        QStringLiteral("Kucna adresa"),   QStringLiteral("Naziv rad mesta"), QStringLiteral("radgod"),
        QStringLiteral("radmes"),         QStringLiteral("raddan"),        QStringLiteral("radgod_stari"),
        QStringLiteral("radmes_stari"),   QStringLiteral("raddan_stari"),  QStringLiteral("Isplata"),
        QStringLiteral("Nacin isplate"),  QStringLiteral("Tekuci racun"),  QStringLiteral("Partija"),
        QStringLiteral("Naziv banke"),    QStringLiteral("Sifra radne jedinice"), QStringLiteral("Invalid")};
    return names;
}

// A column missing from the register is left out of the result, while a null one is stored as
// null. Sheet::value treats the two differently: it goes on searching for a missing name but stops
// at a null.
EmployeeFields CurrentEmployee(db::Dataset& reg)
{
    EmployeeFields e;
    if (!reg.active() || reg.isEmpty())
        return e;
    for (const QString& n : EmployeeFieldNames())
        if (db::Field* f = reg.findField(n))
            e.insert(n, f->value());
    return e;
}

// The filter is called with the register standing on the record to judge, so it must read from it
// and not move it. The walk shifts the cursor, which is put back at the end.
QList<EmployeeFields> ReadEmployeeList(db::Dataset& reg, const std::function<bool(const db::Dataset&)>& keep)
{
    QList<EmployeeFields> out;
    if (!reg.active() || reg.isEmpty())
        return out;
    const db::Bookmark mark = reg.bookmark();
    for (reg.first(); !reg.eof(); reg.next())
        if (!keep || keep(reg))
            out.append(CurrentEmployee(reg));
    // The bookmark is tested first because its record may no longer be there after the walk; the
    // cursor then stays where the loop left it.
    if (reg.bookmarkValid(mark))
        reg.gotoBookmark(mark);
    return out;
}

// Keyed by "Sifra". If the register shows a code twice, the later record replaces the earlier one.
QHash<QString, EmployeeFields> ReadEmployees(db::Dataset& reg, const QSet<QString>& codes)
{
    QHash<QString, EmployeeFields> out;
    if (!reg.active() || reg.isEmpty())
        return out;
    const db::Bookmark mark = reg.bookmark();
    for (reg.first(); !reg.eof(); reg.next()) {
        const QString code = QString(reg.fieldByName(QStringLiteral("Sifra")).asString());
        if (!codes.isEmpty() && !codes.contains(code))
            continue;
        out.insert(code, CurrentEmployee(reg));
    }
    if (reg.bookmarkValid(mark))
        reg.gotoBookmark(mark);
    return out;
}

// The first place that knows the name decides, even if its value there is null: a null in the
// payroll row hides an employee field of the same name. An unknown name gives an invalid value,
// which reads as zero or empty text.
QVariant Sheet::value(const QString& name) const
{
    if (const auto it = values.constFind(name); it != values.cend())
        return *it;
    if (columns)
        if (const auto it = columns->constFind(name); it != columns->cend())
            return row.value(*it);
    if (const auto it = employee.constFind(name); it != employee.cend())
        return *it;
    // The prefix is cut off before the lookup, so "K:Mesec" asks the constants for "Mesec".
    if (constants && name.startsWith(QLatin1String("K:")))
        return constants->value(name.mid(2));
    return {};
}

core::Currency Sheet::money(const QString& column) const { return moneyOf(value(column)); }

// Works in two steps: the lowest matching record number is found, then that record is read whole.
// With several matching rows the lowest number wins, and a copy flag that is null counts as not a
// copy.
QHash<QString, QVariant> MonthConstants(db::Database& firma, int month, int year)
{
    QHash<QString, QVariant> k;
    const qint64 record =
        firma
            .scalar(QStringLiteral("select min(\"Record\") from Sifrarnici where \"Sifrarnik\" = 'Konstante' and "
                                   "coalesce(\"Konstante\", '') = '' and \"Mesec\" = :m and \"Godina\" = :g and "
                                   "\"BlnKopija\" is not true"),
                    {{QStringLiteral("m"), month}, {QStringLiteral("g"), year}})
            .toLongLong();
    // The minimum over no rows is null, which converts to 0, so 0 stands for a month without
    // constants.
    if (record == 0)
        return k;
    const QStringList cols = columnsOf(firma, QStringLiteral("Sifrarnici"));
    const QList<db::Row> rows =
        firma.select(QStringLiteral("select %1 from Sifrarnici where \"Record\" = :r").arg(selectList(cols)),
                     {{QStringLiteral("r"), record}});
    if (rows.isEmpty())
        return k;
    for (int i = 0; i < cols.size(); ++i)
        k.insert(cols[i], rows.first().value(i));
    return k;
}

// Members are initialised in the order the class declares them, and m_cols is declared before
// m_rowSql, which is built from it. Swapping those declarations would build the statement from a
// list not yet constructed.
SheetReader::SheetReader(db::Database& firma)
    : m_firma(firma), m_cols(columnsOf(firma, QStringLiteral("ObraunStal"))),
      m_rowSql(QStringLiteral("select %1 from ObraunStal where \"Record\" = :r").arg(selectList(m_cols)))
{
    // Filled while still writable, then handed over as const, since each sheet read from a row
    // shares this one index.
    auto index = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < m_cols.size(); ++i)
        index->insert(m_cols[i], i);
    m_index = std::move(index);
}

std::shared_ptr<const QHash<QString, QVariant>> SheetReader::constants(int month, int year)
{
    // March 2024 gives 202403. Month 0 is also a valid key, 202400, distinct from December's
    // 202312. An empty result is kept too, so a month without constants is looked up once per
    // reader.
    const qint64 key = qint64(year) * 100 + month;
    auto it = m_konst.find(key);
    if (it == m_konst.end())
        it = m_konst.insert(key, std::make_shared<const QHash<QString, QVariant>>(MonthConstants(m_firma, month, year)));
    return *it;
}

// With no column index set, value() skips the stored row, and amounts come out as zero. Unlike
// read(), this accepts a month that has no constants.
Sheet SheetReader::withoutRow(const EmployeeFields& employee, int month, int year)
{
    Sheet s;
    s.employee = employee;
    s.constants = constants(month, year);
    return s;
}

// The steps build on each other: the row must be in place before value() can find the month, the
// month before the constants, and the constants are checked before anything is computed.
std::optional<Sheet> SheetReader::read(qint64 record, const EmployeeFields& employee)
{
    const QList<db::Row> rows = m_firma.select(m_rowSql, {{QStringLiteral("r"), record}});
    if (rows.isEmpty())
        return std::nullopt;
    Sheet s;
    s.employee = employee;
    s.columns = m_index;
    s.row = rows.first();
    // The converted dates go into the sheet's own values, which are searched before the row, so
    // layouts get dates whatever type the column was read as. Null dates are left alone.
    for (const char* d : {"Od", "Do", "Datum isplate"}) {
        const QString name = QString::fromLatin1(d);
        const QVariant v = s.value(name);
        if (!v.isNull())
            s.values.insert(name, v.toDate());
    }
    const QString code = s.value(QStringLiteral("Sif zaposlenog")).toString();
    const int month = s.value(QStringLiteral("Mesec")).toInt();
    const int year = s.value(QStringLiteral("Godina")).toInt();
    s.constants = constants(month, year);
    // A form without its month's constants would print another month's
    // percentages and price of work.
    if (s.constants->isEmpty())
        throw db::Refused(shell::NumberedMessageText(2062));

    const auto m = [&s](const char* c) { return s.money(QString::fromLatin1(c)); };
    s.values.insert(QStringLiteral("dblDoprPosl"), (m("DblPIOPosl") + m("Zdrav") + m("DblZapoPosl")).toDouble());
    s.values.insert(QStringLiteral("dblDoprPosl_B"), (m("DblPIO_BPosl") + m("Zdrav_B") + m("Zapo_B")).toDouble());
    s.values.insert(QStringLiteral("dblDoprPosl_S"), (m("DblPIO_SPosl") + m("Zdrav_SO") + m("Zapo_SO")).toDouble());
    // the benefits paid for other payers: gross, tax, contributions, net, net less union dues
    const core::Currency bruto = m("Poro Naknada") + m("Bol30 Naknada") + m("Bol30_100 Naknada");
    // Rounded to whole units: 12345 at 12.5 percent is 1543.125 and becomes 1543.
    const core::Currency porezi = core::RoundTo(
        core::Currency::fromDouble(bruto.toDouble() * s.number(QStringLiteral("Proc_porez")) / 100), 0);
    core::Currency socijalno;
    for (const char* c : {"Bol30 PIO", "Bol30 Zdr", "Bol30 Zapo", "Bol30_100 PIO", "Bol30_100 Zdrav", "Bol30_100 Zapo",
                          "Poro PIO", "Poro Zdrav", "Poro Zapo"})
        socijalno += m(c);
    // With gross 10000, contributions 1990 and tax 1200 this is 6810.
    const core::Currency porBol = bruto - socijalno - porezi;
    // The three coefficients together give the part of the dues in "Sin" that falls on the
    // benefits: dues of 500 at 0.3 take 150, so the 6810 above leaves 6660 in "netoNaknade".
    const double koef = s.number(QStringLiteral("KoefPor")) + s.number(QStringLiteral("KoefBol30"))
                        + s.number(QStringLiteral("KoefBol30_100"));
    const core::Currency dues = core::RoundTo(core::Currency::fromDouble(m("Sin").toDouble() * koef), 0);
    s.values.insert(QStringLiteral("BrutoNaknade"), bruto.toDouble());
    s.values.insert(QStringLiteral("PoreziNaknade"), porezi.toDouble());
    s.values.insert(QStringLiteral("NakandeSocijalno"), socijalno.toDouble());
    s.values.insert(QStringLiteral("NaknadePorBol"), porBol.toDouble());
    s.values.insert(QStringLiteral("netoNaknade"), (porBol - dues).toDouble());
    const int part = s.value(QStringLiteral("Deo")).toInt();
    // Sums column "27" over the parts of the same month with a lower number. The first part has
    // none, the sum is null, and moneyOf turns it into zero, so "ukupno" is then this part's
    // amount alone.
    const core::Currency earlier = moneyOf(m_firma.scalar(
        QStringLiteral("select money_sum(\"27\") from ObraunStal where \"Sif zaposlenog\" = :s and "
                       "\"Godina\" = :g and \"Mesec\" = :m and \"Deo\" < :d"),
        {{QStringLiteral("s"), code}, {QStringLiteral("g"), year}, {QStringLiteral("m"), month},
         {QStringLiteral("d"), part}}));
    s.values.insert(QStringLiteral("RanijeIsplaceno"), earlier.toDouble());
    s.values.insert(QStringLiteral("ukupno"), (earlier + m("27")).toDouble());
    const QString period = QStringLiteral(" (") + core::formatDate(s.value(QStringLiteral("Od")).toDate())
                           + QLatin1Char('-') + core::formatDate(s.value(QStringLiteral("Do")).toDate())
                           + QLatin1Char(')');
    // Month 0 is printed with the year before: a row of 2024 with month 0 shows 2023.
    const QString y = QString::number(month == 0 ? year - 1 : year);
    s.values.insert(QStringLiteral("komnaz"), MonthName(month) + period + QLatin1Char(' ') + y + QStringLiteral(". godine"));
    // the advance's period text
    s.values.insert(QStringLiteral("KomNaz2"), MonthName(month) + (month == 0 ? QStringLiteral(" ") : QStringLiteral("  "))
                                                   + y + QStringLiteral(". godine (Akontacija)"));
    for (const db::Row& d : m_firma.select(QStringLiteral("select \"Opis\", \"Iznos\" from ObraunStalOdb where "
                                                          "\"RecGla\" = :r order by \"Record\""),
                                           {{QStringLiteral("r"), record}}))
        s.deductions.append({d.value(0).toString(), d.value(1)});
    return s;
}

// A record that is gone is skipped, so the result can be shorter than the list. An employee not
// among those given still gets a sheet, with empty employee fields.
QList<Sheet> ReadSheets(db::Database& firma, const QList<qint64>& records,
                        const QHash<QString, EmployeeFields>& employees)
{
    SheetReader reader(firma);
    QList<Sheet> out;
    out.reserve(records.size());
    for (qint64 record : records) {
        // The code is fetched ahead of the row because read() needs the employee's fields as an
        // argument.
        const QString code = firma
                                 .scalar(QStringLiteral("select \"Sif zaposlenog\" from ObraunStal where \"Record\" = :r"),
                                         {{QStringLiteral("r"), record}})
                                 .toString();
        if (std::optional<Sheet> s = reader.read(record, employees.value(code)))
            out.append(std::move(*s));
    }
    return out;
}

// The record numbers of the whole month are fetched in one statement, then matched by code. The
// result has one sheet per entry of the staff list, in its order, which keeps employees without a
// row in the print. If an employee has several rows for the part, the lowest record is used.
QList<Sheet> ReadMonthSheets(db::Database& firma, const QList<EmployeeFields>& staff, int year, int month, int part,
                             const std::function<void()>& step)
{
    QHash<QString, qint64> records;
    for (const db::Row& r : firma.select(QStringLiteral("select \"Sif zaposlenog\", min(\"Record\") from ObraunStal "
                                                        "where \"Godina\" = :g and \"Mesec\" = :m and \"Deo\" = :d "
                                                        "group by \"Sif zaposlenog\""),
                                         {{QStringLiteral("g"), year}, {QStringLiteral("m"), month},
                                          {QStringLiteral("d"), part}}))
        records.insert(r.value(0).toString(), r.value(1).toLongLong());
    SheetReader reader(firma);
    QList<Sheet> out;
    out.reserve(staff.size());
    for (const EmployeeFields& e : staff) {
        const auto it = records.constFind(e.value(QStringLiteral("Sifra")).toString());
        std::optional<Sheet> s;
        if (it != records.cend())
            s = reader.read(*it, e);
        out.append(s ? std::move(*s) : reader.withoutRow(e, month, year));
        if (step)
            step();
    }
    return out;
}

QVariant SheetSource::value(int row, const QString& field) const
{
    return row >= 0 && row < count() ? m_sheets[row].value(field) : QVariant();
}

// The row number is ignored, as this source has one row at most.
QVariant CurrentSheet::value(int, const QString& field) const
{
    const Sheet* s = m_s.current();
    return s ? s->value(field) : QVariant();
}

// Rows are checked against the sheet current at the time of the call, since the number of
// deductions changes from one sheet to the next.
QVariant SheetDeductions::value(int row, const QString& field) const
{
    const Sheet* s = m_s.current();
    if (!s || row < 0 || row >= s->deductions.size())
        return {};
    if (field == QLatin1String("Opis"))
        return s->deductions[row].first;
    if (field == QLatin1String("Iznos"))
        return s->deductions[row].second;
    return {};
}

} // namespace payroll_reports
