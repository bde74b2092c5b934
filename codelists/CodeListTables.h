#pragma once
// Tables of the code lists kept apart from Sifrarnici: the work units (RadJed)
// and the classes of articles and services (KlasGlava).
#include <QObject>

class TPodaciF;
namespace db {
class Table;
}

namespace codelists {

void DeclareCodeListTables();

// "RadJed", "KlasGlava" (materials and products) and "KlasGlava1" (services).
class TSifrarniciDM : public QObject {
    Q_OBJECT
public:
    explicit TSifrarniciDM(TPodaciF& podaci);
    ~TSifrarniciDM() override;
    db::Table* RadJed;
    db::Table* KlasGlava;
    db::Table* KlasGlava1;
};

} // namespace codelists
