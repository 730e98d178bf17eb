# Sources of the rich view, added to the kyvcore library.
set(KYV_RICHTEXT_SOURCES
    platform/richtext/pageheight.h platform/richtext/pageheight.cpp
)
