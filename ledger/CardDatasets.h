#pragma once
// The account list of the ledger cards and the analytics its current account's
// lines carry, shared by the report pages that print cards.
//
// IzvKarGlKnji lists the chart's accounts that have a journal line with a
// non-zero debit or credit (statement lines: 0 select, 1 where, 2 empty, 3 an
// extra condition "and (...)" a page may set, 4 order). KarAna, its detail,
// lists the distinct analytics (code and kind) of the current account's
// lines; KarAnaMem holds the same rows for the search by name, and its tag is
// the search mode of the analytics list: 0 by code, 1 by name. While the tag
// is 1 every change of the current account refills KarAnaMem.
#include <QHash>
#include <QObject>
#include <QString>
#include "ledger/AnalyticReport.h"   // AnalyticKind

class TPodaciF;
namespace db {
class DataSource;
class MemTable;
class Query;
}

namespace ledger {

class TKarticeDM : public QObject {
    Q_OBJECT
public:
    explicit TKarticeDM(TPodaciF& podaci);
    ~TKarticeDM() override;

    TPodaciF& podaci;
    db::Query* IzvKarGlKnji;
    db::DataSource* IzvKarGlKnjiS;
    db::Query* KarAna;
    db::MemTable* KarAnaMem;

    // In name mode (tag 1) KarAna and KarAnaMem are opened and KarAnaMem is
    // refilled from KarAna; otherwise both are only opened. The account list
    // runs it after every move (its refill then comes with KarAna following
    // the account); the report page calls it when it turns to name mode.
    void IzvKarGlKnjiAfterScroll();
    // Empties KarAnaMem, removes its filter and copies every row of KarAna.
    void FillKarAnaMem();
    // The kind of analytics with this code (read from the firm's code list,
    // kept until KarAna opens again); empty fields when there is none.
    AnalyticKind kindOf(const QString& sifra);

private:
    void openAnalytics();
    void readKinds();
    QHash<QString, AnalyticKind> m_kinds;
    bool m_kindsRead = false;
    bool m_filling = false;
};

// The data module of the running program (nullptr before it exists).
TKarticeDM* KarticeDM();

} // namespace ledger
