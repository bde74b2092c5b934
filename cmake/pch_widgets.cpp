// Carries the shared precompiled <QtWidgets> (cmake/Rulendo.cmake).
