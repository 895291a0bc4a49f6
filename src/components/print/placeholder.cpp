// Filled by the print module.
