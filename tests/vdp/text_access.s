; Text mode (register 1 = 0xD0, M4 clear), display on: a block of 40 bytes
; ("A" to "Z", "a" to "n")
; streamed to video memory with outi / jr nz and read back with ini / jr nz,
; 28 cycles a byte, during the active display, in eight passes a frame
; apart. Pass k (0-7) starts k + 1 NOPs after the raster is seen on line 40
; (the writes, at 0x1000 + 64k) and on line 100 (the reads, into work RAM at
; 0xC100 + 64k), so that the bytes meet the chip's access slots at eight
; phases. Then 0xA5 at 0xC000.
        .org 0
        di
        ld sp,0xdff0
        ld hl,registers
        ld bc,0x10bf            ; 8 registers, display on in Text mode
        otir
        ld d,200                ; the mode changes at the next frame
        call wait_line
        ld e,0                  ; the pass
pass:   ld d,40
        call wait_line
        call nops
        ld a,e                  ; write address 0x1000 + 64k
        rrca
        rrca
        ld c,a
        and 0xc0
        out (0xbf),a
        ld a,c
        and 0x03
        or 0x50
        out (0xbf),a
        ld hl,block
        ld bc,0x28be            ; 40 bytes to the data port
write:  outi
        jr nz,write

        ld d,100
        call wait_line
        call nops
        ld a,e                  ; read address 0x1000 + 64k
        rrca
        rrca
        ld c,a
        and 0xc0
        out (0xbf),a
        push af
        ld a,c
        and 0x03
        or 0x10
        out (0xbf),a
        pop af                  ; work RAM 0xC100 + 64k
        ld l,a
        ld a,c
        and 0x03
        add a,0xc1
        ld h,a
        ld bc,0x28be            ; 40 bytes from the data port
read:   ini
        jr nz,read

        inc e
        ld a,e
        cp 8
        jr nz,pass
        ld a,0xa5
        ld (0xc000),a
stop:   jr stop

; Waits until the V counter reads D, a line D under way passed first.
wait_line:
        in a,(0x7e)
        cp d
        jr z,wait_line
seen:   in a,(0x7e)
        cp d
        jr nz,seen
        ret

; E + 1 NOPs, then returns.
nops:   ld a,7
        sub e
        ld c,a
        ld b,0
        ld hl,sled
        add hl,bc
        jp (hl)
sled:   nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        ret

registers:
        .db 0x00, 0x80          ; M2 and M4 clear
        .db 0xd0, 0x81          ; 16 KiB, display on, M1
        .db 0x02, 0x82          ; names at 0x0800
        .db 0x00, 0x83
        .db 0x00, 0x84          ; patterns at 0x0000
        .db 0x36, 0x85
        .db 0x07, 0x86
        .db 0xf4, 0x87          ; white on dark blue
block:
        .ascii "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"
