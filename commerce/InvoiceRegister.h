#pragma once
// The central invoice register: the invoices and advance invoices of the year
// issued to public-sector buyers, the JSON file handed over for them, and the
// headers' mark CRF (1 once written into a file).
#include <functional>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class TPodaciF;

namespace commerce {

enum class RegisterMode { ToProcess, Processed, All };   // "za obradu", "obradjeni", "svi"

struct RegisterItem {
    qint64 record = 0;
    QString vrsta;
    qint64 broj = 0;
    QString publicSectorCode;
    QDate due;
    bool exported = false;   // CRF = 1: shown ticked and disabled
};

// The headers of the year whose buyer is a public-sector body, in table order,
// restricted by the mode.
QList<RegisterItem> RegisterInvoices(TPodaciF& p, RegisterMode mode);
// The list line of a header, and the Record read back from it (the characters
// after the first "=" up to the first ","; 0 when there is none).
QString RegisterItemText(const RegisterItem& item);
qint64 RecordOfItemText(const QString& text);

// The proposed folder <program folder>/CRF/<yyyymmdd> and file name
// "OI_CRF_yyyymmdd_hh_mm.json".
QString RegisterFolder(const QDate& day);
QString RegisterFileName(const QDateTime& now);
// Makes the proposed folder (and CRF above it) when missing; a piece that is a
// link or no folder is refused (db::Refused).
QString EnsureRegisterFolder(const QDate& day);

// The file's bytes for the headers, in the order given: a JSON array in
// Windows-1250 with CR LF line ends. Headers that are gone are passed over.
QByteArray RegisterJson(TPodaciF& p, const QList<qint64>& records);

// Writes the file for the headers and marks them: in one transaction of the
// year the headers are read again (one deleted or exported meanwhile refuses
// the whole export), the file is written under a temporary name and renamed
// to `path`, then every header gets CRF = 1. Throws db::Refused with the
// reason; nothing is marked unless the file is complete.
void WriteRegisterFile(TPodaciF& p, const QList<qint64>& records, const QString& path);
// "Obrisi vezu sa JSON fajlom": CRF = 0.
void UnmarkRegistered(TPodaciF& p, qint64 record);

// Tests: runs after the file is in place and before the headers are marked.
extern std::function<void()> RegisterAfterFileForTests;

} // namespace commerce
