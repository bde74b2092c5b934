#pragma once
// Direct table access: the user picks a folder, sees the tables of its
// database under descriptive titles and edits one of them in a grid, through a
// database connection of the window's own. The protected tables of the program
// folder open only after a supervisor sign-in and with the installation's
// protected-table password.
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QTreeView;

namespace db {
class DataSource;
class Database;
class Session;
class Table;
}
namespace ui {
class DBGrid;
class PushButton;
}

class TDirektBazaF : public QWidget {
    Q_OBJECT
public:
    explicit TDirektBazaF(QWidget* parent = nullptr);
    ~TDirektBazaF() override;

    // Title of a table ("Kontni plan" for Konta), or its own name; and back.
    static QString TitleOf(const QString& table);
    static QString TableOf(const QString& title);

    QString Folder() const { return m_folder; }
    void SetFolder(const QString& folder);   // choosing a folder: the list is rebuilt
    void FormActivate();                     // the folder list refreshed, the table list rebuilt
    void ListBox1Click();                    // shows the folder and the table's name
    void BitBtn1Click();                     // "Otvori"

    db::Session* DirektBazaSession;
    db::Database* DirektBaza;
    db::Table* Table1;
    db::DataSource* DataSource1;
    QComboBox* DriveComboBox1;
    QTreeView* DirectoryListBox1;
    QLabel* Label3;           // the folder after "Folder:"
    QListWidget* ListBox1;    // "Raspoložive baze podataka:"
    QLabel* Label4;           // folder and table of the selected entry
    ui::DBGrid* DBGrid1;
    ui::PushButton* BitBtn1;  // "Otvori"
    ui::PushButton* BitBtn2;  // "Odustani"

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void rebuildList();
    void showFolderInTree();
    QFileSystemModel* m_dirs;
    QString m_folder;
    QStringList m_tables;
};
