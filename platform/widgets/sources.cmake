# Sources of the widgets of our own, added to the kyvcore library.
set(KYV_WIDGETS_SOURCES
    platform/widgets/guard.h platform/widgets/guard.cpp
    platform/widgets/messageboxes.h platform/widgets/messageboxes.cpp
    platform/widgets/textholder.h platform/widgets/textholder.cpp
    platform/widgets/tabstrip.h platform/widgets/tabstrip.cpp
    platform/widgets/finddialog.h platform/widgets/finddialog.cpp
    platform/widgets/panemover.h platform/widgets/panemover.cpp
    platform/widgets/floatingwindow.h platform/widgets/floatingwindow.cpp
    platform/widgets/picturebox.h platform/widgets/picturebox.cpp
    platform/widgets/filebrowsing.h platform/widgets/filebrowsing.cpp
    platform/widgets/dialogcompletions.h platform/widgets/dialogcompletions.cpp
    platform/widgets/windowframe.h platform/widgets/windowframe.cpp
    platform/widgets/helpviewer.h platform/widgets/helpviewer.cpp
    platform/widgets/gotolinedialog.h platform/widgets/gotolinedialog.cpp
    platform/widgets/splithandle.h platform/widgets/splithandle.cpp
)
