#pragma once
// "Gestione Personale": the personnel register with its side records. Created
// at its first opening, kept, and shown modally behind the GESTVOL password; the work is
// done by PersonnelRecords, this window binds the controls to it.
#include "personnel/PersonnelRecords.h"

#include <QDialog>
#include <memory>

namespace Ui { class FrmInsertVol; }
class QLineEdit;
class QWidget;

namespace quadrillo {

class FieldBinder;

class FrmInsertVol : public QDialog {
    Q_OBJECT
public:
    explicit FrmInsertVol(ModServ &mod, QWidget *parent = nullptr);
    ~FrmInsertVol() override;

    // The long-lived window; created at its first opening.
    static FrmInsertVol *instance();
    static FrmInsertVol &ensureInstance(ModServ &mod, QWidget *mainWindow);

    PersonnelRecords &records() { return *m_records; }

    // "Carica" with a chosen file (the file prompt's answer).
    void loadPhotoFrom(const QString &path);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bindPerson();
    void bindSideRecords();
    void bindGrids();
    void bindActions();
    void updateState();
    void showPhoto();
    void showPhotoSize();
    void syncSexRadios();
    void syncPatentato();
    void loadFromList();
    void showExpired(int count);
    void enableOnce(const QList<QWidget *> &fields, QWidget *focus);

    std::unique_ptr<Ui::FrmInsertVol> m_ui;
    ModServ &m_mod;
    PersonnelRecords *m_records;
    FieldBinder *m_person = nullptr;
    bool m_photoRefused = false;
    static FrmInsertVol *s_instance;
};

} // namespace quadrillo
