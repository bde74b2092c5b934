#pragma once
// The analytics that the lines of the current account of the ledger's card
// account list (TFinDM::IzvKarGlKnji) carry, shared by the report pages.
//
// KarAna, a detail of the account list, lists the distinct analytics (code and
// kind) of the current account's lines; KarAnaMem holds the same rows for the search by name, and its tag is
// the search mode of the analytics list: 0 by code, 1 by name. While the tag
// is 1 every change of the current account refills KarAnaMem.
#include <functional>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include "ledger/AnalyticReport.h"   // AnalyticKind

class TPodaciF;
namespace db {
class DataSource;
class Dataset;
class MemTable;
class Query;
}

namespace ledger {

class TFinDM;

class TKarticeDM : public QObject {
    Q_OBJECT
public:
    TKarticeDM(TPodaciF& podaci, TFinDM& fin);
    ~TKarticeDM() override;

    TPodaciF& podaci;
    QPointer<db::Query> IzvKarGlKnji;   // the ledger's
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
    std::function<void(db::Dataset&)> m_accountScroll;   // the account list's own handler
    QHash<QString, AnalyticKind> m_kinds;
    bool m_kindsRead = false;
    bool m_filling = false;
};

// The data module of the running program (nullptr before it exists).
TKarticeDM* KarticeDM();

} // namespace ledger
