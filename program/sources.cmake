# Sources of the program layer: what the window program and the language server share, with
# no widget: the command line, --check, where the lists are found, the catalogue of the lists.
set(KYV_PROGRAM_SOURCES
    program/listcatalogue.h program/listcatalogue.cpp
    program/unreadablefile.h program/unreadablefile.cpp
    program/listfolder.h program/listfolder.cpp
    program/commandline.h program/commandline.cpp
    program/checkcommand.h program/checkcommand.cpp
)
