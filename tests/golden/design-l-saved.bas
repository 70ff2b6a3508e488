CLS
PRINT"ษออออป"SPACE$(68)"ษออออป"
FOR side = 1 TO 21
PRINT"บ"SPACE$(78)"บ"
NEXT
LOCATE 2, 6: PRINT"ศ"STRING$(68, 205)"ผ"
LOCATE 22, 6: PRINT"ษ"STRING$(68, 205)"ป"
LOCATE 23, 1: PRINT"ศออออผ"SPACE$(68)"ศออออผ"
