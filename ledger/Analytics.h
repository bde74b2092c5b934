#pragma once
// Analytics of journal lines: the display name of an analytic code by the
// source table and filter of its kind.
#include <QList>
#include <QString>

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

} // namespace ledger
