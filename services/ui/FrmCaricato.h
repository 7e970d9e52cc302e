#pragma once
// "Registro Trasportati": the persons carried on one record, opened modally
// by the record's frame with the record's data module.
#include "services/TransportedEditor.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <memory>

namespace Ui { class FrmCaricato; }

namespace quadrillo {

class FieldBinder;

class FrmCaricato : public QDialog {
    Q_OBJECT
public:
    FrmCaricato(QWidget *owner, dmdServizi &dm);
    ~FrmCaricato() override;

    // The members' search (registered in services/ui/ServicesActions.cpp): shown modally
    // over `parent` with `searchText` typed in, it answers the member chosen.
    // Until one is registered the search button stays disabled.
    using MemberSearch =
        std::function<std::optional<MemberChoice>(QWidget &parent, dmdServizi &dm, const QString &searchText)>;
    static bool setMemberSearch(MemberSearch search);

    TransportedEditor &editor() { return *m_editor; }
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
    TransportedEditor *m_editor;
    FieldBinder *m_binder;
    bool m_started = false;
};

} // namespace quadrillo
