CLS
style$ = CHR$( 219 ) + CHR$( 178 ) + CHR$( 177 ) + CHR$( 176 )
FOR roller = 1 TO 20
PRINT style$;
NEXT
FOR side = 1 TO 21
PRINT style$; SPACE$(72); style$
NEXT
FOR low = 1 TO 20
PRINT style$;
NEXT
