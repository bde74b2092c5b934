#pragma once
// The search of the code-list window: the filter that the caption, the chosen
// search field and the typed text give the list's dataset. The typed text is
// always a bound value. QtCore only.
#include <QString>
#include "platform/db/Values.h"

namespace codelists {

struct SearchRequest {
    QString caption;
    int choiceIndex = 0;     // position of the chosen search field
    QString choice;          // its text
    QString text;            // the typed text
    bool analyticOnly = true;   // "Prikaz samo analitickih konta"
    QString univerFilter;    // the caller's extra condition (materials, work units)
};

struct SearchResult {
    bool applies = false;    // false: the caption leaves the filter alone
    QString dataset;         // qualified name of the dataset filtered; empty: the bound one
    QString filter;          // empty: no filter
    db::Params values;
    QString message;         // a message to show instead of filtering (cheque dates)
    QString rewrittenText;   // the text written back into the search field (cheque dates)
};

// The list's own condition for the captions of the list table ("" for others).
QString ListCondition(const QString& caption);
SearchResult ComposeSearch(const SearchRequest& r);

} // namespace codelists
