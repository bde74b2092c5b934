#pragma once
// The year dialog of a new business year: the firm, the year (four digits) and
// its suffix (empty or "NK").
#include <optional>
#include <QDialog>
#include "shell/Program.h"
#include "shell/windows/FirIGodF.h"

class QLineEdit;
class QPushButton;

class TOtvaranjeGodineF : public QDialog {
    Q_OBJECT
public:
    explicit TOtvaranjeGodineF(QWidget* parent = nullptr);
    QLineEdit* Edit1;   // firm, read-only
    QLineEdit* Edit2;   // year
    QLineEdit* Edit3;   // suffix
    QPushButton* BitBtn1;   // Prihvati
    QPushButton* BitBtn2;   // Odustani
    void BitBtn1Click();
};

namespace ledger {
// Shows the dialog for the current firm with the proposed year.
std::optional<shell::NewYear> AskNewYear(int proposed);
}
