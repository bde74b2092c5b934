#pragma once
// The open-items window: the open items of the year, searched by linked
// document and narrowed to a kind of analytics and an analytic.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace db {
class DataSource;
}
namespace ui {
class DBGrid;
class DBNavigator;
}

class TStavkeF : public QWidget {
    Q_OBJECT
public:
    explicit TStavkeF(QWidget* parent = nullptr);
    void Edit1Change();
    void SpeedButton1Click();   // clear
    void SpeedButton3Click();   // kind of analytics
    void SpeedButton5Click();   // analytic
    db::DataSource* DataSource1;
    QComboBox* ComboBox1;
    QLineEdit *Edit1, *Edit3, *Edit4, *Edit5, *Edit6;
    QToolButton *SpeedButton1, *SpeedButton3, *SpeedButton5;
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QPushButton* BitBtn8;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString m_kept;   // the search text while the window is inactive
};
