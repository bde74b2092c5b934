#pragma once
// Analytics of journal lines: the display name of an analytic code by the
// source table and filter of its kind.
#include <QList>
#include <QString>
#include "platform/db/Values.h"

namespace db {
class Database;
}

namespace ledger {

// The name of the analytic `code` in the source given by a kind's table and
// filter (empty table: projects; "radjed", "imenikfirme", "zaposleni" with a
// status, "sifrarnici" and "sifrarnicifir" with a list); with withCode the
// code, a blank and the name. Empty when nothing is found.
QString LookupAnalyticName(const QString& tabela, const QString& filteri, bool withCode, const QString& code);
// The same with the table and filter of the kind of analytics `kind`.
QString AnalyticName(const QString& kind, const QString& code, bool withCode);
// A journal line's description as the journal and its posting order show it:
// "[code name] " before the line's text when the analytic has a name.
QString LineDescription(const QString& sifProj, const QString& analyticName, const QString& opis);

// The analytics of one kind, from the source its table and filter name (as
// LookupAnalyticName reads them): for an empty table the projects recorded
// for that kind, otherwise every row of the source. In code order.
struct AnalyticItem {
    QString sifra;
    QString naziv;
};
QList<AnalyticItem> AnalyticsOfKind(const QString& kind, const QString& tabela, const QString& filteri);

// Journal lines the program wrote itself (a posted draft, a closing, an
// opening) take the table and filter of their kind of analytics, as a keyed
// line does before its post, where they carry none: their analytic names are
// then found as a keyed line's are. `lines` is a condition on finstavke
// ("\"RecGla\" = :e") whose values come in params. Returns the lines filled.
int FillAnalyticCopies(db::Database& godina, db::Database& firma, const QString& lines, const db::Params& params);
// The lines of entries posted from the ledger's own drafts (closings, the
// opening balance, the transfer and storno of a year) that lack those copies,
// filled; run when a year is opened. Nothing is written when none lacks them.
int RepairLedgerDraftCopies(db::Database& godina, db::Database& firma);

} // namespace ledger
