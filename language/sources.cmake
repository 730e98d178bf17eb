# Sources of the config language: the tokenizer, the class index and the checks. No widget
# and no file is read here: Qt Core only.
set(KYV_LANGUAGE_SOURCES
    language/configsyntax.h
    language/gapvector.h
    language/classlist.h language/classlist.cpp
    language/documentclasses.h language/documentclasses.cpp
    language/classindex.h language/classindex.cpp
    language/configchecks.h language/configchecks.cpp
    language/listsnapshot.h language/listsnapshot.cpp
)
