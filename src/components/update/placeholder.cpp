// Filled by the update module.
