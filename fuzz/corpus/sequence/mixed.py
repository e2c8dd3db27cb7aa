class C:
    é = "abc\
"
    def g(self): ...
    z **= 3 // 2 != ~x
	$?`\
 match x:
  case _: pass