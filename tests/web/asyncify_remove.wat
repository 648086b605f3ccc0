;; A page's module in miniature for tools/asyncify_remove.mjs: waits reached
;; directly, through an async import, through a call with no arguments and
;; through the table, and the names the remove-list cannot take.
(module
 (type $i32_=>_none (func (param i32)))
 (type $i32_i32_=>_none (func (param i32 i32)))
 (type $i32_i32_=>_i32 (func (param i32 i32) (result i32)))
 (import "a" "a" (func $__asyncjs__PageLock (param i32 i32) (result i32)))
 (import "a" "b" (func $PageWait (param f64)))
 (import "a" "c" (func $PageDraw (param i32)))
 (memory 1)
 (table 4 4 funcref)
 (elem (i32.const 1) $WaitForKey $Present $Sound)
 ;; The host's methods, called through the table: one waits.
 (func $WaitForKey (param $0 i32)
  (call $PageWait (f64.const -1))
 )
 (func $Present (param $0 i32)
  (call $PageDraw (local.get $0))
 )
 (func $Sound (param $0 i32) (param $1 i32)
  (call $PageDraw (local.get $1))
 )
 ;; Waits, and has the type of Compare's call, but is not in the table.
 (func $Lock (param $0 i32) (param $1 i32) (result i32)
  (call $__asyncjs__PageLock (local.get $0) (local.get $1))
 )
 (func $ReadKey\28\29
  (call_indirect (type $i32_=>_none) (i32.const 0) (i32.load (i32.const 8)))
 )
 (func $PlayTone (param $0 i32)
  (call_indirect (type $i32_i32_=>_none) (local.get $0) (i32.const 440) (i32.load (i32.const 12)))
 )
 (func $Compare (param $0 i32) (param $1 i32) (result i32)
  (call_indirect (type $i32_i32_=>_i32) (local.get $0) (local.get $1) (i32.load (i32.const 16)))
 )
 ;; A call with no arguments, which the disassembler writes on one line.
 (func $Main\28\29
  (call $ReadKey\28\29)
 )
 (func $Quit\28\29
  (call $Main\28\29)
  (drop (call $Lock (i32.const 1) (i32.const 0)))
 )
 (func $Helper.1 (param $0 i32)
  (call $Present (local.get $0))
 )
 (func $Draw.2
  (call $PageDraw (i32.const 2))
 )
 (func $Draw\20later\202
  (call $PageWait (f64.const 20))
 )
 (func $Handle::operator->\28\29\20const (param $0 i32) (result i32)
  (local.get $0)
 )
 (func $Key
  (nop)
 )
 (func $Key.1
  (call $Key)
 )
 (func $KeyRead
  (call $PlayTone (i32.const 3))
 )
 (func $Tone.1
  (call $PlayTone (i32.const 4))
 )
 (func $KeyRead.1
  (call $KeyRead)
 )
)
