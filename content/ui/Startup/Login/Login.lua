-- The sign-in screen. The account last used is a saved variable (read after
-- this script); signing in itself is the game's login function, which the
-- script interface does not offer yet.
LastAccountName = LastAccountName or ""
