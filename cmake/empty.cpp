// Lets a layer with no sources of its own yet still be a library.
