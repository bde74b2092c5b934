#pragma once
// The fixed-asset data module: for now its code lists of the permanent data and
// of the firm.
#include <QObject>

class TPodaciF;

class TOSF : public QObject {
    Q_OBJECT
public:
    explicit TOSF(TPodaciF& podaci, QObject* parent = nullptr);
    ~TOSF() override;
};

// The module of the current program, nullptr before it exists.
TOSF* OSF();
