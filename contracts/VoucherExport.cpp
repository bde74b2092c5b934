/*
 * Turns the lines of general-ledger vouchers into one Windows-1250 text, fields joined by "~", and
 * marks the vouchers once that text is on disk. The array kColumns drives both ends: selectLines
 * builds the column list of the query from it, and ExportLines picks each value's format by the
 * same position, so its order is the field order of the file. VoucherLines and
 * ExportLedgerVouchers share that query and that formatter, so one voucher's lines read the same
 * from either. The export must open its transaction first, then read, write the file, set the
 * marks and commit, in that order.
 */
#include "contracts/VoucherExport.h"

#include <cstring>
#include "contracts/ContractsDM.h"
#include "contracts/ExportFiles.h"
#include "platform/core/Currency.h"
#include "platform/core/Encoding.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"

namespace contracts {

namespace {

// Selects the formatting in fieldText; Text is also the fallback that hands the value over as its
// plain string.
enum class Kind { Text, Money, Rate, Integer, Date };

struct Column {
    // The column of finstavke, quoted by selectLines, since many of these names hold blanks or
    // points.
    const char* name;
    const char* caption;   // as the journal shows it
    Kind kind;
};

// The credit comes before the debit.
const Column kColumns[] = {
    {"Sifra konta", "Konto", Kind::Text},
    {"Sifra partnera", "Šifra partnera", Kind::Text},
    {"Vrsta stavke", "Vrsta stavke", Kind::Text},
    {"Potrazivanje", "Potražuje", Kind::Money},
    {"Dug", "Duguje", Kind::Money},
    {"Opis", "Opis", Kind::Text},
    {"Vrsta dokumenta za zatv.", "Vrsta dokumenta za zatvaranje", Kind::Text},
    {"Rec zatv trans", "Zatvorena stavka", Kind::Integer},
    {"Kurs", "Kurs", Kind::Rate},
    {"SifProj", "Analitika", Kind::Text},
    {"SifVrstaAnalitike", "Vrsta analitike", Kind::Text},
    {"Tabela", "Tabela analitike", Kind::Text},
    {"Filteri", "Filter analitike", Kind::Text},
    {"VezniDokument", "Broj \"veznog\" dokumenta", Kind::Text},
    {"Sifra_izvora_finan", "Šifra izvora finansiranja", Kind::Text},
    {"Sifra_podizvora_finan", "Šifra podizvora finansiranja", Kind::Text},
    {"Sifra_podekonomske_klas", "Šifra podekonomske klasifikacije", Kind::Text},
    {"Datum_Stari", "Datum", Kind::Date},
    {"Konto_Stari", "Stari konto", Kind::Text},
};

// The locale's decimal separator, no thousands separator, no trailing zeros.
QString decimalText(QString s)
{
    // Zeros are cut only behind a decimal point: "12.500" becomes "12.5", while "100" must stay as
    // it is and not shrink to "1".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s.replace(QLatin1Char('.'), core::locale().decimalSeparator);
}

// An amount at its four decimals, the shortest form ("1500", "1234,5").
QString moneyText(const QVariant& v)
{
    // The value goes through Currency, so the digits come from an integer and not from the binary
    // fraction of a double.
    const qint64 raw = core::Currency::fromDouble(v.toDouble()).raw();
    const quint64 a = quint64(raw < 0 ? -raw : raw);
    QString s = raw < 0 ? QStringLiteral("-") : QString();
    s += QString::number(a / quint64(core::Currency::Scale));
    quint64 frac = a % quint64(core::Currency::Scale);
    // A whole amount gets no separator; the test also keeps zero out of the loop below, which
    // would not end on it.
    if (frac) {
        // Each zero cut from the end takes one digit off the width, and the padding puts leading
        // zeros back: 1234.05 has the fraction 500, which becomes 5 at width 2 and is written
        // "05".
        int digits = 4;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        s += core::locale().decimalSeparator;
        s += QString::number(frac).rightJustified(digits, QLatin1Char('0'));
    }
    return s;
}

QString fieldText(const QVariant& v, Kind kind)
{
    // A null gives an empty field; its "~" is still written, so the later fields keep their
    // positions.
    if (v.isNull())
        return {};
    switch (kind) {
    case Kind::Money: return moneyText(v);
    // The shortest digits that read back as the same double, in plain notation without an
    // exponent.
    case Kind::Rate: return decimalText(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest));
    case Kind::Integer: return QString::number(v.toLongLong());
    case Kind::Date: return core::formatDate(v.toDate());
    case Kind::Text: break;
    }
    return v.toString();
}

// The lines of the listed vouchers, in list order and each voucher's in its own.
QString selectLines()
{
    // The voucher's record comes first, so column i of kColumns is at position i + 1 of the row.
    QStringList cols{QStringLiteral("s.\"RecGla\"")};
    for (const Column& c : kColumns)
        cols << QStringLiteral("s.\"%1\"").arg(QLatin1String(c.name));
    // The key of json_each is the index in the passed array, which makes the list order the sort
    // order. A voucher without lines yields no row.
    return QStringLiteral("SELECT %1 FROM finstavke s JOIN json_each(:ids) j ON s.\"RecGla\" = j.value "
                          "ORDER BY j.key, s.\"Record\"")
        .arg(cols.join(QStringLiteral(", ")));
}

// The export lines of rows (the voucher's record first), CR LF each, appended
// to one buffer as the rows are read.
class ExportLines {
public:
    void add(const db::Row& r)
    {
        const qint64 record = r[0].toLongLong();
        // The line number used in the refusal message: it restarts at 1 when the record changes,
        // which works because a voucher's lines arrive together.
        m_n = record == m_voucher ? m_n + 1 : 1;
        m_voucher = record;
        for (qsizetype i = 1; i < r.size(); ++i) {
            if (i > 1)
                m_out += '~';
            // Start of this field in the buffer, so that the check below sees its bytes and not
            // the separators before it.
            const qsizetype at = m_out.size();
            core::appendCp1250(m_out, text(r[i], kColumns[i - 1].kind));
            // Checked in the bytes written: a character the code page writes as "~" splits the line too.
            if (std::memchr(m_out.constData() + at, '~', size_t(m_out.size() - at)))
                throw db::Refused(QStringLiteral("Nalog %1, stavka %2: polje \"%3\" sadrži znak \"~\", kojim se "
                                                 "razdvajaju polja u datoteci. Eksport nije urađen.")
                                      .arg(RecordName(record))
                                      .arg(m_n)
                                      .arg(QString::fromUtf8(kColumns[i - 1].caption)));
        }
        m_out += "\r\n";
        ++m_lines;
    }
    const QByteArray& bytes() const { return m_out; }
    int lines() const { return m_lines; }

private:
    // A voucher's lines mostly share their date: it is formatted once.
    QString text(const QVariant& v, Kind kind)
    {
        if (kind != Kind::Date || v.isNull())
            return fieldText(v, kind);
        // Compared with the last date formatted; nulls have left above and do not disturb the
        // stored pair.
        if (v != m_date) {
            m_date = v;
            m_dateText = fieldText(v, kind);
        }
        return m_dateText;
    }
    QByteArray m_out;
    qint64 m_voucher = -1;
    int m_n = 0;
    int m_lines = 0;
    QVariant m_date;
    QString m_dateText;
};

} // namespace

QList<VoucherEntry> VoucherList(TPodaciF& podaci, bool all)
{
    // The query below reads ugfirma.Sifrarnici, so the sources are attached before it runs.
    if (TUgovoriDM* d = UgovoriDM())
        d->AttachSources();
    // The inner join leaves out vouchers whose kind is not in the list. IS NOT TRUE takes both a
    // mark of 0 and a null one as not exported.
    const QList<db::Row> rows = podaci.Godina->select(
        QStringLiteral("SELECT g.\"Record\", g.\"Datum\", g.\"Broj knjizenja\", k.\"Naziv\" FROM finglava g "
                       "JOIN ugfirma.Sifrarnici k ON k.\"Sifra\" = g.\"Sifra dokumenta\" "
                       "AND k.\"Sifrarnik\" = 'Dokument glavna knjige' %1 ORDER BY g.\"Broj knjizenja\", g.\"Record\"")
            .arg(all ? QString() : QStringLiteral("WHERE g.\"blnEksport\" IS NOT TRUE")));
    QList<VoucherEntry> list;
    list.reserve(rows.size());
    for (const db::Row& r : rows)
        list.append({r[0].toLongLong(), QStringLiteral("%1, Datum: %2, Nalog za knjiženje br. %3, Promena: %4")
                                            .arg(RecordName(r[0].toLongLong()), core::formatDate(r[1].toDate()),
                                                 r[2].toString(), r[3].toString())});
    return list;
}

QByteArray VoucherLines(db::Database& godina, qint64 record)
{
    // Built once: the text depends on kColumns alone, the vouchers come in as a parameter.
    static const QString sql = selectLines();
    ExportLines lines;
    godina.forEachRow(sql, {{QStringLiteral("ids"), IdList({record})}}, [&lines](const db::Row& r) { lines.add(r); });
    return lines.bytes();
}

int ExportLedgerVouchers(db::Database& godina, const QList<qint64>& records, const QString& path)
{
    static const QString sql = selectLines();
    // The write lock is held from the start: no other workstation writes
    // these vouchers until the file stands and the marks commit.
    db::Transaction tx(godina);
    // The same ids serve the reading and the marking, so both speak of the same vouchers.
    const db::Params ids{{QStringLiteral("ids"), IdList(records)}};
    ExportLines lines;
    godina.forEachRow(sql, ids, [&lines](const db::Row& r) { lines.add(r); });
    // Comes before the marks: an exception here or in the reading above leaves the function before
    // the commit.
    WriteExportFiles({{path, lines.bytes()}});
    // A voucher without lines is marked too; one that is gone is not.
    godina.exec(QStringLiteral("UPDATE finglava SET \"blnEksport\" = 1 WHERE \"Record\" IN (SELECT value FROM json_each(:ids))"),
                ids);
    tx.commit();
    return lines.lines();
}

} // namespace contracts
