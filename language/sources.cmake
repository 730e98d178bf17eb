# Sources of the config language: the tokenizer, the preprocessor, the parser and its syntax
# tree, the checks, and the class index. No widget and no file is read here: Qt Core only.
set(KYV_LANGUAGE_SOURCES
    language/configsyntax.h
    language/names.h language/names.cpp
    language/largememory.h language/largememory.cpp
    language/lineindex.h language/lineindex.cpp
    language/configfault.h
    language/syntaxtree.h language/syntaxtree.cpp
    language/includes.h language/includes.cpp
    language/macros.h language/macros.cpp
    language/tokenstream.h language/tokenstream.cpp
    language/scopes.h language/scopes.cpp
    language/parser.h language/parser.cpp
    language/configchecks.h language/configchecks.cpp
    language/documentfacts.h language/documentfacts.cpp
    language/gapvector.h
    language/classlist.h language/classlist.cpp
    language/classnametable.h language/classnametable.cpp
    language/documentclasses.h language/documentclasses.cpp
    language/classindex.h language/classindex.cpp
    language/listsnapshot.h language/listsnapshot.cpp
    language/textdocument.h language/textdocument.cpp
    language/textpieces.h
    language/namespan.h language/namespan.cpp
    language/outline.h language/outline.cpp
    language/folds.h language/folds.cpp
    language/completion.h language/completion.cpp
    language/lookup.h language/lookup.cpp
    language/quickfixes.h language/quickfixes.cpp
    language/documentreadings.h language/documentreadings.cpp
)
