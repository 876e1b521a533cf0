// The game's own components live in core/, battle/, enemies/, title/ and shop/.
