#pragma once
// "Registro Trasportati": the persons carried on one record, opened modally
// by the record's frame with the record's data module.
#include "services/TrasportatiEditor.h"

#include <QDialog>
#include <QStringListModel>
#include <memory>

namespace Ui { class FrmCaricato; }

namespace quadrillo {

class FieldBinder;

class FrmCaricato : public QDialog {
    Q_OBJECT
public:
    FrmCaricato(QWidget *owner, dmdServizi &dm);
    ~FrmCaricato() override;

    TrasportatiEditor &editor() { return *m_editor; }
    Ui::FrmCaricato &ui() const { return *m_ui; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateActions();
    void search();

    std::unique_ptr<Ui::FrmCaricato> m_ui;
    dmdServizi &m_dm;
    TrasportatiEditor *m_editor;
    FieldBinder *m_binder;
    QStringListModel m_suggestions;
    bool m_started = false;
};

} // namespace quadrillo
