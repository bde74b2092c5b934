/*
 * Builds a data-entry window in which the navigator, the grid and the edits work on one dataset
 * through a single data source. The constructor creates that source first, binds each data control
 * to it, then wires the buttons to the dataset. A value typed in an edit passes through the source
 * into the current record, and the accept button stores pending text before it posts. The dataset
 * comes from the caller and is used through the window's whole life, so it must outlive the
 * window; several windows may share one.
 */
#pragma once
// A small entry window as the program's windows are built: a data source owned
// by the window, a button panel, a navigator, a grid and edits on one dataset.
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"

class TPrimerF : public QWidget {
    Q_OBJECT
public:
    explicit TPrimerF(db::Dataset* data, QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("PrimerF");
        PrimerS = new ui::DataSource(data, this);
        PrimerS->setObjectName("PrimerS");

        auto* lay = new QVBoxLayout(this);
        Panel1 = new ui::Panel(this);
        Panel1->setObjectName("Panel1");
        auto* bl = new QHBoxLayout(Panel1);
        BitBtn1 = button("BitBtn1", "Novi", bl);
        BitBtn2 = button("BitBtn2", "Izmeni", bl);
        BitBtn3 = button("BitBtn3", "Prihvati", bl);
        BitBtn4 = button("BitBtn4", "Odustani", bl);
        DBNavigator1 = new ui::DBNavigator(Panel1);
        DBNavigator1->setObjectName("DBNavigator1");
        DBNavigator1->setDataSource(PrimerS);
        DBNavigator1->setHints({"Prvi", "Prethodni", "Sledeci", "Poslednji"});
        bl->addWidget(DBNavigator1);
        bl->addStretch();
        BitBtn6 = button("BitBtn6", "Povratak", bl);
        lay->addWidget(Panel1);

        DBGrid1 = new ui::DBGrid(this);
        DBGrid1->setObjectName("DBGrid1");
        DBGrid1->setDataSource(PrimerS);
        lay->addWidget(DBGrid1, 1);

        auto* form = new QGridLayout;
        DBEdit1 = new ui::DBEdit(this);
        DBEdit1->setObjectName("DBEdit1");
        // Upper case applies to what is stored as well as shown: "ab7" typed here reaches Sifra as
        // "AB7".
        DBEdit1->setCharCase(ui::CharCase::Upper);
        DBEdit1->bind(PrimerS, "Sifra");
        DBEdit2 = new ui::DBEdit(this);
        DBEdit2->setObjectName("DBEdit2");
        DBEdit2->bind(PrimerS, "Naziv");
        DBEdit3 = new ui::DBEdit(this);
        DBEdit3->setObjectName("DBEdit3");
        DBEdit3->bind(PrimerS, "Iznos");
        DBDateEdit1 = new ui::DBDateEdit(this);
        DBDateEdit1->setObjectName("DBDateEdit1");
        DBDateEdit1->bind(PrimerS, "Datum");
        DBCheckBox1 = new ui::DBCheckBox("Aktivan", this);
        DBCheckBox1->setObjectName("DBCheckBox1");
        DBCheckBox1->bind(PrimerS, "Aktivan");
        form->addWidget(new QLabel("Šifra:", this), 0, 0);
        form->addWidget(DBEdit1, 0, 1);
        form->addWidget(new QLabel("Naziv:", this), 1, 0);
        form->addWidget(DBEdit2, 1, 1);
        // The label names the field in messages: with its text changed to "Ukupno za isplatu:", an
        // out-of-range amount is refused under that caption, without the colon.
        form->addWidget(new QLabel("Iznos:", this), 2, 0);
        form->addWidget(DBEdit3, 2, 1);
        form->addWidget(new QLabel("Datum:", this), 3, 0);
        form->addWidget(DBDateEdit1, 3, 1);
        form->addWidget(DBCheckBox1, 4, 1);
        lay->addLayout(form);

        ui::setDefaultButton(this, BitBtn3);
        // The cancel role goes to Povratak, which closes the window, and not to Odustani, which
        // only gives up the record.
        ui::setCancelButton(this, BitBtn6);
        connect(BitBtn1, &QPushButton::clicked, this, [this] { PrimerS->dataset()->append(); DBEdit1->setFocus(); });
        connect(BitBtn2, &QPushButton::clicked, this, [this] { PrimerS->dataset()->edit(); });
        connect(BitBtn3, &QPushButton::clicked, this, [this] {
            // Pending text is stored before the post, so that a value still held only by an edit
            // becomes part of the record.
            DBEdit1->commit(); DBEdit2->commit(); DBEdit3->commit();
            // With no edit under way there is nothing to post, and the button leaves the dataset
            // in browse.
            if (PrimerS->dataset()->isEditing()) PrimerS->dataset()->post();
        });
        connect(BitBtn4, &QPushButton::clicked, this, [this] { PrimerS->dataset()->cancel(); });
        connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    }

    ui::DataSource* PrimerS;
    ui::Panel* Panel1;
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn6;
    ui::DBNavigator* DBNavigator1;
    ui::DBGrid* DBGrid1;
    ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3;
    ui::DBDateEdit* DBDateEdit1;
    ui::DBCheckBox* DBCheckBox1;

private:
    // Panel1 is the parent of the new button, so the panel must exist before the first call. The
    // object name is what the tests use to find the button, as in click(&w, "BitBtn3").
    ui::PushButton* button(const char* name, const QString& caption, QHBoxLayout* l)
    {
        auto* b = new ui::PushButton(caption, Panel1);
        b->setObjectName(name);
        l->addWidget(b);
        return b;
    }
};
