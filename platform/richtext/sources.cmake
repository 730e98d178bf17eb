# Sources of the rich view, added to the kyvcore library.
set(KYV_RICHTEXT_SOURCES
    platform/richtext/richtextpane.h platform/richtext/richtextpane.cpp
    platform/richtext/pageheight.h platform/richtext/pageheight.cpp
)
