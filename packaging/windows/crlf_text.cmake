# Copies the text file SOURCE to TARGET with every line ended in CR LF, as
# Windows text is, whatever line ends the checkout gave it.
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TARGET} "${text}")
