#pragma once

// An edit in the middle of an editor's text, made and undone in turn: after each step the
// editor's buffer has its gap in the middle, as after typing there.

#include <Qsci/qsciscintilla.h>

class MiddleEdit {
public:
    // `character`: the one character typed.
    MiddleEdit(QsciScintilla* editor, const char* character)
        : m_editor(editor)
        , m_character(character)
        , m_middle(editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) / 2) {}

    void step() {
        if (m_inserted)
            m_editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, m_middle, 1L);
        else
            m_editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, m_middle, m_character);
        m_inserted = !m_inserted;
    }

private:
    QsciScintilla* m_editor;
    const char* m_character;
    unsigned long m_middle;
    bool m_inserted = false;
};
