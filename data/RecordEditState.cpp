/*
 * Stores a new edit state before signalling, so slots read it.
 */
#include "data/RecordEditState.h"

namespace quadrillo {

void RecordEditState::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

} // namespace quadrillo
