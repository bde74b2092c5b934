#pragma once
// The inventory count window "Popis osnovnih sredstava": a new count built
// from the year's asset state, and the counted quantities typed place by place.
#include <QWidget>

class QComboBox;
namespace db {
class DataSource;
}
namespace ui {
class DBGrid;
class PushButton;
}

class TfrmOsnovnaSredstvaPopis : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOsnovnaSredstvaPopis(QWidget* parent = nullptr);

    ui::PushButton *btnNoviPopis, *btnPovratak, *BitBtn3;
    QComboBox* cmbPopisnoMesto;
    ui::DBGrid* DBGrid1;
    db::DataSource* PlistaS;

    // "Unos novog popisa": asks first, since the typed counts are replaced.
    void btnNoviPopisClick();
    // The place chosen: the list shows that place's rows (index 0: every place).
    void cmbPopisnoMestoChange();
};
