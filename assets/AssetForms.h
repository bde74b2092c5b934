#pragma once
// The older fixed-asset layouts that the general ledger's report window
// prints: the posting document of a change document, the depreciation and
// revaluation documents, the revaluation forms REV-3, REV-4 and REV-5 and the
// revaluation by account. They read the revaluation lines the runs write
// (marked "rev3", "rev4", "rev5" in Reval) by bound statements; every total is
// the sum of its lines as printed.
#include <QDate>
#include <QString>
#include "assets/AssetReports.h"

namespace assets {

// The header of the change document the posting document prints.
struct PostingHeading {
    qint64 record = 0;
    QString kind;       // the change kind's display name (KomNazPromena)
    QString opis, place, newPlace, datum, brojKnjizenja, broj;
};
// "Nalog": the items with their activation dates and the account of assets in use.
AssetReport PostingDocumentReport(const ReportSources& s, const Heading& h, const PostingHeading& d);
// "Amortizacija": one row per asset of the depreciation document.
AssetReport DepreciationDocumentReport(const ReportSources& s, const Heading& h, qint64 record);
// "DokumReval": one row per asset of the revaluation document, columns 1 to 9.
AssetReport RevaluationDocumentReport(const ReportSources& s, const Heading& h, qint64 record);
// "Rev3": the asset's "rev3" lines, each a form of eight lines.
AssetReport Rev3Report(const ReportSources& s, const Heading& h, const QString& asset);
// "REV4": the asset's "rev4" lines summed by month into the form's fourteen lines.
AssetReport Rev4Report(const ReportSources& s, const Heading& h, const QString& asset);
// "REV5" and "Revalorizacija" over the revaluation document: the assets in use
// (activated by the end of the year and active) or in preparation.
AssetReport Rev5Report(const ReportSources& s, const Heading& h, qint64 record, int year, bool inUse);
AssetReport RevaluationByAccountReport(const ReportSources& s, const Heading& h, qint64 record, int year, bool inUse);

// Their statements, for the benchmark's twins.
QList<ReportStatement> FormStatements();

} // namespace assets
