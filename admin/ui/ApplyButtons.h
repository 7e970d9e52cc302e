#pragma once
// OK / Cancel / Apply of a settings dialog: Apply stores and stays, OK stores
// and closes only when the store succeeded, Cancel closes without storing.
// Errors of the store reach the operator through the program's handler.
#include "data/ErrorHandler.h"

#include <QDialog>
#include <QPushButton>
#include <functional>

namespace quadrillo {

inline void bindApplyButtons(QDialog &dialog, QPushButton *ok, QPushButton *cancel, QPushButton *apply,
                             std::function<bool()> store)
{
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog, store] {
        bool stored = false;
        guarded([&] { stored = store(); });
        if (stored)
            dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(apply, &QPushButton::clicked, &dialog, [store] { guarded([&] { store(); }); });
}

} // namespace quadrillo
