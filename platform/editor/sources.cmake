# Sources of the code editor, added to the kyvcore library.
set(KYV_EDITOR_SOURCES
    platform/editor/plaintextpane.h platform/editor/plaintextpane.cpp
    platform/editor/editorbuffer.h platform/editor/editorbuffer.cpp
    platform/editor/bracematcher.h platform/editor/bracematcher.cpp
    platform/editor/editoraccessibility.h platform/editor/editoraccessibility.cpp
    platform/editor/configlexer.h platform/editor/configlexer.cpp
)
