# Sources of the code editor. The logic that needs no widget (the config syntax) goes to the kyvlogic library, the editor's widgets to kyvcore.
set(KYV_EDITOR_LOGIC_SOURCES
    platform/editor/configsyntax.h
)
set(KYV_EDITOR_SOURCES
    platform/editor/plaintextpane.h platform/editor/plaintextpane.cpp
    platform/editor/editorbuffer.h platform/editor/editorbuffer.cpp
    platform/editor/bracematcher.h platform/editor/bracematcher.cpp
    platform/editor/editoraccessibility.h platform/editor/editoraccessibility.cpp
    platform/editor/configlexer.h platform/editor/configlexer.cpp
)
