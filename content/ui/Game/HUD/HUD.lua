-- The action bar shows its first page until the character picks another.
HUDActionBarPage = HUDActionBarPage or 1
