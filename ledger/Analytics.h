#pragma once
// Analytics of journal lines: the display name of an analytic code by the
// source table and filter of its kind.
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

} // namespace ledger
