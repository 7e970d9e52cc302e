#pragma once
// Edits whose text is entered in upper case: every edit by the operator is
// turned to upper case at once, keeping the cursor where it was.
#include <QLineEdit>

namespace quadrillo {

inline void enterUpperCase(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

} // namespace quadrillo
