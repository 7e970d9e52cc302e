#pragma once
// The edit state a registry window follows: browsing the list, adding a
// record or changing the loaded one, and which of the common buttons that
// allows. The registries (clients, service templates) derive from it; their
// windows enable their buttons on stateChanged().
#include <QObject>

namespace quadrillo {

class RecordEditState : public QObject {
    Q_OBJECT
public:
    enum class State { Browsing, Adding, Changing };

    State state() const { return m_state; }
    bool isEditing() const { return m_state != State::Browsing; }
    bool canAdd() const { return !isEditing(); }
    bool canCancel() const { return isEditing(); }
    bool canSave() const { return isEditing(); }
    bool canClose() const { return !isEditing(); }

signals:
    void stateChanged();

protected:
    explicit RecordEditState(QObject *parent = nullptr) : QObject(parent) {}
    // Tells stateChanged() when the state is another.
    void setState(State state);
    // Back to browsing without telling: for a caller that re-reads first and
    // then tells stateChanged() itself.
    void resetState() { m_state = State::Browsing; }

private:
    State m_state = State::Browsing;
};

} // namespace quadrillo
