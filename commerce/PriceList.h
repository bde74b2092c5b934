#pragma once
// The price list: the firm's articles of one kind with the stock card of one
// warehouse, the planned selling price kept on that card, and the article
// picker of every window that enters article lines. Rules only (QtCore).
#include <optional>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include "platform/core/Currency.h"

class TPodaciF;
namespace db {
class Database;
class DataSource;
class Dataset;
class Table;
}

namespace commerce {

// An entry of the kind list and the article status it lists.
struct ArticleKind {
    QString entry;          // "gotovih proizvod", "usluga", "repro-materijal"
    QString status;         // "gotov proizvod", "usluga", "repro-materijal"
    bool plannedPrice;      // the planned selling price may be set (not for materials)
};
const QList<ArticleKind>& ArticleKinds();
// The kind of an entry of the list; the first kind for an unknown entry.
const ArticleKind& KindOfEntry(const QString& entry);
// The fields the search may look in: "Sifra", "Naziv", "EAN13 kod", "Kataloski broj".
const QStringList& PriceListSearchFields();
// The warehouse kinds the price list offers (and the work unit "proizvodna jedinica").
const QStringList& PriceListWarehouseKinds();

// The names of the classes that have at least one article of the status, in
// name order ("sve klase" is the caller's).
QStringList ClassesOfStatus(db::Database& firma, const QString& status);
// The code of the class of that name, empty when none.
QString ClassCode(db::Database& firma, const QString& className);

// Filters the articles: the status, the class (its code, empty for all) and,
// when text is not empty, a prefix of the search field without regard to
// letter case. A field not among the search fields searches "Sifra". Every
// value is bound, so a quote or a star in the text is only a character.
void FilterArticles(db::Dataset& articles, const QString& status, const QString& classCode,
                    const QString& searchField, const QString& text);

// The figures of a stock card that the list shows beside each article.
struct CardFigures {
    double quantity = 0;
    core::Currency averagePurchase;   // "Prosecna nabavna cena"
    core::Currency plannedSelling;    // "Planirana prodajna cena"
    core::Currency actualSelling;     // "Stvarna prodajna cena"
};

// Tax and margin of a planned price P under a class rate T (percent):
// tax = round(T x P) / 100 (to the nearest, ties to even), 0 when negative;
// margin = P - average purchase price; price with VAT = P + tax.
struct PriceFigures {
    core::Currency tax, margin, withVat;
};
PriceFigures PriceFiguresOf(core::Currency planned, double rate, core::Currency averagePurchase);

// What a picker's mode hands back with the code: the average purchase price
// ("art u racun", "art u radnal", "art u matrob"), the planned selling price
// ("art u fakt"), or nothing (the price list opened from the menu).
enum class PickedPrice { None, AveragePurchase, PlannedSelling };
PickedPrice PriceOfMode(const QString& mode);

// The article chosen with "Prenos" and the price its mode hands back (0 when
// the warehouse has no card of the article).
struct ArticlePick {
    QString code;
    core::Currency price;
};

// The price list's datasets: the warehouses (CenS), the articles
// (CenMatRobusl, all of MatRob, filtered by the window), the stock card of the
// current article in the current warehouse (CenD, where the planned and retail
// prices are edited) and the cards of the current warehouse (CenD1).
class TCeneDM : public QObject {
    Q_OBJECT
public:
    explicit TCeneDM(TPodaciF& podaci);
    ~TCeneDM() override;

    db::Table* CenS;
    db::Table* CenMatRobusl;
    db::Table* CenD;
    db::Table* CenD1;
    db::DataSource* CenSS;

    // The current warehouse's code (empty when the list is empty).
    QString Warehouse() const;
    // The card figures of an article in the current warehouse (zeros without a card).
    CardFigures Card(const QString& article) const;
    // Reads the current warehouse's cards again (after a card was written).
    void ReloadCards();
    // CenD follows the current article and warehouse.
    void FollowArticle();
    // The answer of "Prenos" in the mode for the current article.
    std::optional<ArticlePick> Pick(const QString& mode) const;

private:
    TPodaciF& m_podaci;
    QString m_cardsOf;                     // the warehouse whose cards are read
    QHash<QString, CardFigures> m_cards;   // by article
    QHash<QString, double> m_rates;        // class code -> VAT rate
    void reloadRates();
};

// The price list's module, when the commerce data modules exist.
TCeneDM* CeneDM();

} // namespace commerce
