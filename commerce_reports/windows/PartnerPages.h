#pragma once
// The partner pages of the report window: "4" open items and "6" balances of a
// kind of partner from the saved query files of the year folder, "11" the card
// of one customer or supplier over a period, "19" the list of partners.
#include <optional>
#include <QString>

class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace commerce_reports {

inline const QString kCustomerCard = QStringLiteral("Kartica kupaca");
inline const QString kSupplierCard = QStringLiteral("Kartica dobavaljaca");

// The openers: the window on its page, its controls made and set as the
// commands set them. The card of the open-items window (a partner given, the
// window's) runs to today and stands on that partner; from a menu to tomorrow.
ledger::TIzvestaji1F* OpenOpenItems(TGlavnaF& main);
ledger::TIzvestaji1F* OpenBalances(TGlavnaF& main);
ledger::TIzvestaji1F* OpenPartnerCard(TGlavnaF& main, bool supplier,
                                      const std::optional<QString>& partner = std::nullopt);
ledger::TIzvestaji1F* OpenPartnerList(TGlavnaF& main);

// "Ispis" of each page.
void PrintOpenItems(ledger::TIzvestaji1F& w);
void PrintBalances(ledger::TIzvestaji1F& w);
void PrintPartnerCard(ledger::TIzvestaji1F& w);
void PrintPartnerList(ledger::TIzvestaji1F& w);

// The code-list menu's "Popis poslovnih partnera", the open-items window's F10
// and the menu "Stavke" with its commands of pages "4", "6" and "11".
void InstallPartnerCommands(TGlavnaF& main);

} // namespace commerce_reports
