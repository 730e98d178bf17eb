# Sources of the code editor: what puts the config language (language/) on screen.
# Logic that needs no widget (finding in the editor's buffer) goes to the kyvlogic library.
set(KYV_EDITOR_LOGIC_SOURCES
    platform/editor/textfinder.h platform/editor/textfinder.cpp
    platform/editor/textreplacement.h platform/editor/textreplacement.cpp
)
set(KYV_EDITOR_SOURCES
    platform/editor/plaintextpane.h platform/editor/plaintextpane.cpp
    platform/editor/editorbuffer.h platform/editor/editorbuffer.cpp
    platform/editor/bufferreaders.h
    platform/editor/bracematcher.h platform/editor/bracematcher.cpp
    platform/editor/editoraccessibility.h platform/editor/editoraccessibility.cpp
    platform/editor/configlexer.h platform/editor/configlexer.cpp
    platform/editor/editorlines.h platform/editor/editorlines.cpp
    platform/editor/editorclassindex.h platform/editor/editorclassindex.cpp
    platform/editor/referencelistreader.h platform/editor/referencelistreader.cpp
    platform/editor/classcompletion.h platform/editor/classcompletion.cpp
    platform/editor/classlookup.h platform/editor/classlookup.cpp
    platform/editor/editortip.h platform/editor/editortip.cpp
    platform/editor/dwelltips.h platform/editor/dwelltips.cpp
    platform/editor/codechecks.h platform/editor/codechecks.cpp
    platform/editor/gotoclass.h platform/editor/gotoclass.cpp
    platform/editor/documentfind.h platform/editor/documentfind.cpp
    platform/editor/findbar.h platform/editor/findbar.cpp
    platform/editor/linecomment.h platform/editor/linecomment.cpp
    platform/editor/indentation.h platform/editor/indentation.cpp
)
