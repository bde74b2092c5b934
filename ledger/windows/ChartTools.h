#pragma once
// Changing the chart of accounts during the year and re-posting journal lines
// from an old account to a new one.
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace ledger {

// "Promena kontnog plana u toku godine": replaces the year's chart by the
// previous year's or a template's, and keeps every line's account as its old one.
void ChangeChartDuringYear();

// The re-posting: every line whose old account is `oldAccount` gets `newAccount`.
// Returns the message shown.
QString RepostAccount(const QString& oldAccount, const QString& newAccount);

} // namespace ledger

class TPreknjizavanjeF : public QWidget {
    Q_OBJECT
public:
    explicit TPreknjizavanjeF(QWidget* parent = nullptr);
    void Button1Click();
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button1;
    QPushButton* BitBtn1;
};
