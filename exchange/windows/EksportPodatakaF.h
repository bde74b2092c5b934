#pragma once
// The parameter window of the export of data by area: its page "Excel" with the
// title, the year and month of the payroll averages (shown for the staff export
// and the export of all data) and "Izvoz", which runs the export its caption names.
#include <QWidget>
#include "exchange/AreaExport.h"

class QLabel;
class QLineEdit;
namespace ui {
class Notebook;
class PushButton;
}

namespace exchange {

class TfrmEksportPodataka : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEksportPodataka(QWidget* parent = nullptr);

    // The opener's steps, again whenever the command is chosen: the year field gets
    // the active year, the month keeps what was typed.
    void Configure(const AreaCommand& command, int activeYear);
    // "Izvoz": the export of the window's area, then where the files are.
    void btnIzvoz1Click();

    ui::Notebook* Notebook1;
    QLabel* Label37;         // the caption
    QLabel* Label44;         // "Zarade zakljucno sa godinom: "
    QLineEdit* Edit7;
    QLabel* Label45;         // "Zarade zakljucno sa mesecom: "
    QLineEdit* Edit8;
    ui::PushButton* btnIzvoz1;     // "Izvoz"
    ui::PushButton* btnPovratak;   // "Povratak"

private:
    const AreaCommand* m_command = nullptr;
};

} // namespace exchange
