#include "contracts/VoucherExport.h"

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

enum class Kind { Text, Money, Rate, Integer, Date };

struct Column {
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
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s.replace(QLatin1Char('.'), core::locale().decimalSeparator);
}

QString moneyText(const QVariant& v)
{
    const core::Currency c = core::Currency::fromDouble(v.toDouble());
    const qint64 raw = c.raw();
    const qint64 whole = raw / core::Currency::Scale, frac = qAbs(raw % core::Currency::Scale);
    const QString sign = raw < 0 && whole == 0 ? QStringLiteral("-") : QString();
    return decimalText(QStringLiteral("%1%2.%3").arg(sign).arg(whole).arg(frac, 4, 10, QLatin1Char('0')));
}

QString fieldText(const QVariant& v, Kind kind)
{
    if (v.isNull())
        return {};
    switch (kind) {
    case Kind::Money: return moneyText(v);
    case Kind::Rate: return decimalText(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest));
    case Kind::Integer: return QString::number(v.toLongLong());
    case Kind::Date: return core::formatDate(v.toDate());
    case Kind::Text: break;
    }
    return v.toString();
}

QString selectLines()
{
    QStringList cols;
    for (const Column& c : kColumns)
        cols << QStringLiteral("s.\"%1\"").arg(QLatin1String(c.name));
    return QStringLiteral("SELECT %1 FROM finstavke s WHERE s.\"RecGla\" = :r ORDER BY s.\"Record\"")
        .arg(cols.join(QStringLiteral(", ")));
}

} // namespace

QList<VoucherEntry> VoucherList(TPodaciF& podaci, bool all)
{
    if (TUgovoriDM* d = UgovoriDM())
        d->AttachSources();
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
    static const QString sql = selectLines();
    QByteArray out;
    const QList<db::Row> rows = godina.select(sql, {{QStringLiteral("r"), record}});
    int n = 0;
    for (const db::Row& r : rows) {
        ++n;
        QStringList fields;
        for (qsizetype i = 0; i < r.size(); ++i) {
            QString text = fieldText(r[i], kColumns[i].kind);
            if (text.contains(QLatin1Char('~')))
                throw db::Refused(QStringLiteral("Nalog %1, stavka %2: polje \"%3\" sadrži znak \"~\", kojim se "
                                                 "razdvajaju polja u datoteci. Eksport nije urađen.")
                                      .arg(RecordName(record))
                                      .arg(n)
                                      .arg(QString::fromUtf8(kColumns[i].caption)));
            fields << text;
        }
        out += core::toCp1250(fields.join(QLatin1Char('~')));
        out += "\r\n";
    }
    return out;
}

int ExportLedgerVouchers(db::Database& godina, const QList<qint64>& records, const QString& path)
{
    db::Transaction tx(godina);
    QByteArray file;
    int lines = 0;
    for (qint64 record : records) {
        // The mark first, so no other workstation writes this voucher until
        // the file stands; a voucher without lines is marked too.
        if (godina.exec(QStringLiteral("UPDATE finglava SET \"blnEksport\" = 1 WHERE \"Record\" = :r"),
                        {{QStringLiteral("r"), record}})
            != 1)
            continue;
        const QByteArray part = VoucherLines(godina, record);
        lines += int(part.count('\n'));
        file += part;
    }
    WriteExportFiles({{path, file}});
    tx.commit();
    return lines;
}

} // namespace contracts
