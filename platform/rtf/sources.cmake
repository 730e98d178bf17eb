# Sources of the RTF reader, added to the kyvlogic library.
set(KYV_RTF_SOURCES
)
